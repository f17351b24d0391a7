"""kerfline-dxf: every inside corner of every part in DXF files relieved for a round tool."""
import argparse
import json
import multiprocessing
import os
import sys

from kerfline import picture, relief, units

EXIT_OK, EXIT_FAILED, EXIT_USAGE = 0, 1, 2


def _parser():
    p = argparse.ArgumentParser(prog="kerfline-dxf", description=__doc__)
    p.add_argument("files", nargs="+", metavar="FILE.dxf")
    p.add_argument("--tool-diameter", required=True, metavar="D",
                   help="in drawing units, or with a unit (6mm, 0.25in) converted by the file's declared units")
    p.add_argument("--pattern", choices=relief.PATTERNS, default="corner")
    out = p.add_mutually_exclusive_group()
    out.add_argument("-o", dest="output", metavar="OUT.dxf")
    out.add_argument("--out-dir", metavar="DIR")
    p.add_argument("--min-angle", type=float, default=relief.DEFAULT_MIN_ANGLE, metavar="DEG")
    p.add_argument("--max-angle", type=float, default=relief.DEFAULT_MAX_ANGLE, metavar="DEG")
    p.add_argument("--layer", action="append", metavar="NAME")
    p.add_argument("--layout", metavar="NAME")
    p.add_argument("--end-radius", default="0", metavar="C")
    p.add_argument("--along", choices=("longer", "shorter"), default="longer")
    p.add_argument("--min-web", metavar="W", help="the least material a relief leaves to another outline "
                   "(default: a tenth of D), in drawing units or with a unit")
    p.add_argument("--report", metavar="REPORT.json")
    pictures = p.add_mutually_exclusive_group()
    pictures.add_argument("--svg", metavar="PICTURE.svg")
    pictures.add_argument("--svg-dir", metavar="DIR")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, metavar="N")
    p.add_argument("--dry-run", action="store_true", help="report only; write no DXF")
    return p


class UsageError(Exception):
    pass


def _outputs(args):
    """The output of each input; two inputs never share one, and no input is overwritten."""
    if args.output and len(args.files) > 1:
        raise UsageError("-o takes one input; use --out-dir for several")
    if args.svg and len(args.files) > 1:
        raise UsageError("--svg takes one input; use --svg-dir for several")
    outputs = []
    for name in args.files:
        stem = os.path.splitext(os.path.basename(name))[0]
        if args.output:
            out = args.output
        elif args.out_dir:
            out = os.path.join(args.out_dir, os.path.basename(name))
        else:
            out = os.path.join(os.path.dirname(name), stem + "-relieved.dxf")
        outputs.append(out)
    inputs = {os.path.realpath(n) for n in args.files}
    seen = {}
    for name, out in zip(args.files, outputs):
        real = os.path.realpath(out)
        if real in inputs:
            raise UsageError(f"{name}: the output {out} would overwrite an input")
        if real in seen:
            raise UsageError(f"{name} and {seen[real]} would both write {out}")
        seen[real] = name
    return outputs


def _picture_path(args, name):
    if args.svg:
        return args.svg
    if args.svg_dir:
        return os.path.join(args.svg_dir, os.path.splitext(os.path.basename(name))[0] + ".svg")
    return None


def process(job):
    """One file, in a worker process: read, relieve, write. Returns (report as JSON, svg or None)."""
    name, output, svg_path, settings = job
    report = relief.FileReport(input=name, output=None)
    try:
        import ezdxf
        from ezdxf import recover
        try:
            with open(name, "rb") as f:
                raw = f.read()
        except OSError as e:
            raise _FileError(f"cannot read the file ({e.strerror})")
        if b"SECTION" not in raw[:65536] and b"section" not in raw[:65536]:
            raise _FileError("not a DXF file")
        try:
            doc = ezdxf.readfile(name)
        except ezdxf.DXFStructureError:
            try:
                doc, _ = recover.readfile(name)
            except Exception as e:  # noqa: BLE001 - any reader failure means the file is no DXF we can use
                raise _FileError(f"not a readable DXF file ({e})")
        except Exception as e:  # noqa: BLE001
            raise _FileError(f"not a readable DXF file ({e})")
        code = units.declared_units(doc, raw)
        report.units = units.unit_name(code)
        diameter = units.to_drawing_units(settings["diameter"], settings["diameter_unit"], code, name)
        end_radius = units.to_drawing_units(settings["end_radius"], settings["end_radius_unit"], code, name)
        min_web = None if settings["min_web"] is None else units.to_drawing_units(*settings["min_web"], code, name)
        try:
            result = relief.relieve(doc, diameter, pattern=settings["pattern"], min_angle=settings["min_angle"],
                                    max_angle=settings["max_angle"], layers=settings["layers"],
                                    layout=settings["layout"], end_radius=end_radius, along=settings["along"],
                                    min_web=min_web, jobs=settings["jobs"])
        except KeyError as e:
            raise _FileError(str(e.args[0]))
        result.input, result.units = name, report.units
        report = result
        if not settings["dry_run"]:
            folder = os.path.dirname(output)
            if folder:
                os.makedirs(folder, exist_ok=True)
            doc.saveas(output)
            report.output = output
        svg = picture.svg_text(report) if svg_path else None
        return report.as_json(), svg, relief.summary_line(report)
    except (_FileError, units.UnitError) as e:
        message = str(e)
        if message.startswith(name + ": "):
            message = message[len(name) + 2:]
        report.error = message
        return report.as_json(), None, relief.summary_line(report)


class _FileError(Exception):
    pass


def _progress(done, total):
    if total < 2 or not sys.stderr.isatty() and not os.environ.get("KERFLINE_PROGRESS"):
        return
    width = 30
    filled = width * done // total
    sys.stderr.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {done}/{total}")
    if done == total:
        sys.stderr.write("\n")
    sys.stderr.flush()


def main(argv=None):
    parser = _parser()
    try:
        args = parser.parse_args(argv)
    except SystemExit as e:
        return EXIT_USAGE if e.code else EXIT_OK
    try:
        diameter, diameter_unit = units.parse_size(args.tool_diameter)
        if args.end_radius.strip() in ("0", "0.0"):
            end_radius, end_unit = 0.0, None
        else:
            end_radius, end_unit = units.parse_size(args.end_radius)
        min_web = None if args.min_web is None else units.parse_size(args.min_web)
        if args.jobs < 1:
            raise UsageError("--jobs must be at least 1")
        if not 0 <= args.min_angle <= args.max_angle <= 180:
            raise UsageError("the angle window must satisfy 0 <= --min-angle <= --max-angle <= 180")
        outputs = _outputs(args)
    except (ValueError, UsageError) as e:
        print(f"kerfline-dxf: {e}", file=sys.stderr)
        return EXIT_USAGE
    settings = {"diameter": diameter, "diameter_unit": diameter_unit, "end_radius": end_radius,
                "end_radius_unit": end_unit, "pattern": args.pattern, "min_angle": args.min_angle,
                "max_angle": args.max_angle, "layers": args.layer, "layout": args.layout, "along": args.along,
                "dry_run": args.dry_run, "min_web": min_web,
                # One file: its corners over the jobs; several: one file per job.
                "jobs": args.jobs if len(args.files) == 1 else 1}
    jobs = [(name, out, _picture_path(args, name), settings) for name, out in zip(args.files, outputs)]
    results = [None] * len(jobs)
    if args.jobs == 1 or len(jobs) == 1:
        for i, job in enumerate(jobs):
            results[i] = process(job)
            _progress(i + 1, len(jobs))
    else:
        with multiprocessing.get_context("fork").Pool(min(args.jobs, len(jobs))) as pool:
            for done, (i, result) in enumerate(pool.imap_unordered(_indexed, list(enumerate(jobs))), 1):
                results[i] = result
                _progress(done, len(jobs))
    status = EXIT_OK
    for (name, _, svg_path, _), (report_json, svg, line) in zip(jobs, results):
        print(line)
        if report_json["error"]:
            print(f"kerfline-dxf: {name}: {report_json['error']}", file=sys.stderr)
            status = EXIT_FAILED
        if svg is not None and svg_path:
            folder = os.path.dirname(svg_path)
            if folder:
                os.makedirs(folder, exist_ok=True)
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(svg)
    if args.report:
        document = {"tool_diameter": diameter, "tool_unit": diameter_unit, "pattern": args.pattern,
                    "min_angle": args.min_angle, "max_angle": args.max_angle,
                    "files": [r[0] for r in results]}
        with open(args.report, "w", encoding="utf-8") as f:
            json.dump(document, f, indent=1, ensure_ascii=False)
            f.write("\n")
    return status


def _indexed(item):
    i, job = item
    return i, process(job)


if __name__ == "__main__":
    sys.exit(main())
