"""Reads a DXF file the way a cutter's software would and prints what it
found as JSON: the reader's complaints and repairs, and each entity with its
defining numbers and a flattening of its curve."""
import json
import sys

import ezdxf
from ezdxf import recover


def xy(v):
    return [float(v[0]), float(v[1])]


def main(path):
    doc, auditor = recover.readfile(path)
    audit = doc.audit()
    out = {
        "version": doc.dxfversion,
        "errors": [str(e.message) for e in list(auditor.errors) + list(audit.errors)],
        "fixes": [str(f.message) for f in list(auditor.fixes) + list(audit.fixes)],
        "insunits": doc.header.get("$INSUNITS", -1),
        "measurement": doc.header.get("$MEASUREMENT", -1),
        "entities": [],
    }
    for e in doc.modelspace():
        kind = e.dxftype()
        item = {"type": kind, "layer": e.dxf.layer}
        if kind == "LINE":
            item["points"] = [xy(e.dxf.start), xy(e.dxf.end)]
        elif kind in ("CIRCLE", "ARC"):
            item["points"] = [xy(e.dxf.center)]
            item["radius"] = float(e.dxf.radius)
            if kind == "ARC":
                item["start"] = float(e.dxf.start_angle)
                item["end"] = float(e.dxf.end_angle)
        elif kind == "ELLIPSE":
            item["points"] = [xy(e.dxf.center), xy(e.dxf.major_axis)]
            item["ratio"] = float(e.dxf.ratio)
        elif kind == "SPLINE":
            item["points"] = [xy(p) for p in e.control_points]
        if kind != "LINE":
            item["flat"] = [xy(p) for p in e.flattening(0.001)]
        out["entities"].append(item)
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
