"""Finds test and fuzz sources that use a precompiled header without including it.

Usage: include_check.py COMPILE_COMMANDS SOURCE_DIR JOBS

The test and fuzz programs of the sanitizer build are compiled with a set of
precompiled system headers (cmake/Tesvano.cmake, fuzz/CMakeLists.txt) that
every one of their sources sees, so a source there compiles even where it
uses one of those headers without including it; the default build then
fails. For each such source this asks the preprocessor which files it
includes without them (cheap: it only preprocesses), and fails where the
source names a class or function of a precompiled header whose file is not
among them: a Qt class by its name, a standard header by the names it
declares. Only the branches its conditions take count, and a class named
only as a reference or pointer needs no more than a declaration.
"""

import concurrent.futures
import json
import pathlib
import re
import shlex
import subprocess
import sys

# What names a standard header's use, for the standard headers precompiled.
STANDARD_NAMES = {
    "algorithm": r"std::(?:ranges::)?(?:sort|stable_sort|find|find_if|find_if_not|any_of|all_of|"
                 r"none_of|count|count_if|min_element|max_element|minmax_element|remove_if|"
                 r"reverse|unique|transform|equal|lower_bound|upper_bound|clamp|fill|"
                 r"copy_if|binary_search|is_sorted|includes|set_difference|set_intersection)\b",
    "cmath": r"std::(?:sqrt|hypot|sin|cos|tan|asin|acos|atan|atan2|fabs|round|lround|floor|ceil|"
             r"pow|isnan|isfinite|isinf|fmod|log|log10|exp|trunc|nearbyint|remainder)\b",
    "functional": r"std::function\b",
    "limits": r"std::numeric_limits\b",
    "map": r"std::map\b",
    "numbers": r"std::numbers::",
    "optional": r"std::(?:optional|nullopt|make_optional)\b",
    "set": r"std::set\b",
    "string": r"std::string\b",
    "vector": r"std::vector\b",
}


def precompiled_headers(text, start):
    """The <...> names of the first header list after start in a CMake file."""
    at = text.index(start)
    end = text.index(")", at)
    return re.findall(r"<([^>]+)>", text[at:end])


def without_strings(source):
    source = re.sub(r'R"([^(\s]*)\((?:.|\n)*?\)\1"', '""', source)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', source)


def run_preprocessor(args, source, cwd, mode):
    """The source's compile command run as the preprocessor alone, in mode."""
    out = args.index("-o")
    args = args[:out] + args[out + 2:]
    args = [a for a in args if a not in ("-c", str(source)) and not a.startswith("-O")]
    return subprocess.run([args[0], mode] + args[1:] + [str(source)], cwd=cwd, capture_output=True, text=True)


def preprocessed(args, source, cwd):
    """The source's own lines as the preprocessor leaves them (the branches
    its conditions take, no comments) and the files it includes."""
    result = run_preprocessor(args, source, cwd, "-E")
    if result.returncode != 0:
        return None, None, result.stderr
    own, files, current = [], set(), None
    for line in result.stdout.splitlines():
        marker = re.match(r'# \d+ "([^"]+)"', line)
        if marker:
            current = pathlib.Path(marker.group(1))
            if current.is_absolute():
                files.add(current.resolve())
            continue
        if current is not None and current.name == source.name:
            own.append(line)
    return "\n".join(own), files, ""


def included_files(args, source, cwd):
    """The files the source includes, by the preprocessor's -M list."""
    result = run_preprocessor(args, source, cwd, "-M")
    if result.returncode != 0:
        return None, result.stderr
    return {pathlib.Path(p).resolve() for p in result.stdout.replace("\\\n", " ").split()[1:]}, ""


def without_comments(source):
    source = re.sub(r"/\*.*?\*/", " ", source, flags=re.S)
    return re.sub(r"//[^\n]*", " ", source)


# A class named only as a reference or pointer needs no more than its
# declaration.
def uses_class(pattern, text):
    return any(not re.match(r"\s*(?:const\s*)?[&*]", text[m.end():]) for m in pattern.finditer(text))


class Uses:
    """How to tell a header's use in a source and its file among the includes."""

    def __init__(self, header, qt_include_dirs):
        self.header = header
        if header in STANDARD_NAMES:
            self.pattern = re.compile(STANDARD_NAMES[header])
            self.files = lambda deps: any(re.search(rf"/c\+\+/\d+/{re.escape(header)}$", str(d))
                                          for d in deps)
            return
        if header.startswith("Q"):
            self.pattern = re.compile(rf"\b{header}\b")
            wanted = set()
            for folder in qt_include_dirs:
                wrapper = folder / header
                if wrapper.is_file():
                    wanted.add(wrapper.resolve())
                    for name in re.findall(r'#include\s+"([^"]+)"', wrapper.read_text()):
                        wanted.add((folder / name).resolve())
            self.files = lambda deps: bool(wanted & deps)
            return
        # gtest and the like: a source uses them by including them.
        self.pattern = None
        self.files = lambda deps: True


def main():
    commands, source_dir, jobs = sys.argv[1], pathlib.Path(sys.argv[2]), int(sys.argv[3])
    entries = json.loads(pathlib.Path(commands).read_text())
    test_headers = precompiled_headers((source_dir / "cmake/Tesvano.cmake").read_text(),
                                       "set(TESVANO_TEST_PCH_HEADERS")
    fuzz_headers = precompiled_headers((source_dir / "fuzz/CMakeLists.txt").read_text(),
                                       "target_precompile_headers(fuzz_")

    qt_dirs = set()
    checks = []
    library_entry = None
    for entry in entries:
        source = pathlib.Path(entry["file"]).resolve()
        relative = source.relative_to(source_dir) if source_dir in source.parents else None
        args = shlex.split(entry["command"])
        qt_dirs.update(pathlib.Path(a) for a in args if "/qt6/Qt" in a and pathlib.Path(a).is_dir())
        if relative is None:
            continue
        if relative.parts[0] == "tests":
            checks.append((source, args, entry["directory"], test_headers))
        elif library_entry is None and relative.parts[:2] == ("src", "library"):
            library_entry = (args, source, entry["directory"])
    if library_entry is None:
        sys.exit("include check: no library source to take the fuzz targets' flags from")
    args, library_source, directory = library_entry
    for source in sorted((source_dir / "fuzz").glob("*.cpp")):
        checks.append((source.resolve(), [str(source) if a == str(library_source) else a for a in args],
                       directory, fuzz_headers))

    uses = {h: Uses(h, qt_dirs) for h in set(test_headers) | set(fuzz_headers)}

    def run(check):
        source, args, cwd, headers = check
        text = source.read_text()
        if re.search(r"^\s*#\s*if", text, flags=re.M):
            # Only the branches its conditions take: as the preprocessor leaves it.
            text, files, errors = preprocessed(args, source, cwd)
        else:
            files, errors = included_files(args, source, cwd)
            text = without_comments(text) if files is not None else None
        if text is None:
            return source, [f"the preprocessor failed:\n{errors}"]
        text = without_strings(text)
        missing = [h for h in headers
                   if uses[h].pattern is not None and uses_class(uses[h].pattern, text)
                   and not uses[h].files(files)]
        return source, [f"uses <{h}> without including it" for h in missing]

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, faults in pool.map(run, checks):
            if faults:
                failed += 1
                print(f"FAIL {source.relative_to(source_dir)}: " + "; ".join(faults))
    print(f"include check: {len(checks) - failed} of {len(checks)} test and fuzz sources include "
          "what they use of the precompiled headers")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
