"""Syntax-checks each source file alone with the flags its build gives it.

Usage: include_check.py COMPILE_COMMANDS SOURCE_DIR JOBS

Files the build generates are passed over. The fuzz targets, which only a
Clang build makes, are checked with the flags of the libraries they link.
Prints each file that fails with the compiler's first lines, and exits 1
when any failed.
"""

import concurrent.futures
import json
import pathlib
import shlex
import subprocess
import sys

# The libraries the fuzz targets link: their flags are the widest of them.
FUZZ_FLAGS_FROM = "src/library/"


def syntax_only(command):
    """The compile command with its output and optimisation dropped."""
    args = shlex.split(command)
    out = args.index("-o")
    del args[out:out + 2]
    args = [a for a in args if a != "-c" and not a.startswith("-O")]
    return [args[0], "-fsyntax-only"] + args[1:]


def main():
    commands, source_dir, jobs = sys.argv[1], pathlib.Path(sys.argv[2]), int(sys.argv[3])
    entries = json.loads(pathlib.Path(commands).read_text())
    build_dir = pathlib.Path(commands).parent.resolve()
    checks = []
    fuzz_template = None
    for entry in entries:
        source = pathlib.Path(entry["file"]).resolve()
        if build_dir in source.parents:
            continue
        args = syntax_only(entry["command"])
        checks.append((source, args, entry["directory"]))
        if fuzz_template is None and FUZZ_FLAGS_FROM in str(source.relative_to(source_dir)):
            fuzz_template = (args, str(source), entry["directory"])
    if fuzz_template is None:
        sys.exit("include check: no library source to take the fuzz targets' flags from")
    template, template_source, directory = fuzz_template
    for source in sorted((source_dir / "fuzz").glob("*.cpp")):
        checks.append((source, [str(source) if a == template_source else a for a in template],
                       directory))

    def run(check):
        source, args, cwd = check
        result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
        return source, result.returncode, result.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, errors in pool.map(run, checks):
            if code != 0:
                failed += 1
                print(f"FAIL {source.relative_to(source_dir)}")
                print("\n".join(errors.splitlines()[:30]))
    print(f"include check: {len(checks) - failed} of {len(checks)} files compile on their own")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
