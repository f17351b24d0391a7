"""kerfline-dxf: every inside corner of every part in DXF files relieved for a round tool."""
import argparse
import json
import multiprocessing
import os
import signal
import sys

from kerfline import dxf_input, header_keeping, progress, relief, safe_output, units

EXIT_OK, EXIT_FAILED, EXIT_USAGE = 0, 1, 2
EXIT_INTERRUPTED = {signal.SIGINT: 130, signal.SIGTERM: 143}

_EPILOG = """\
exit status: 0 when every file was read and written (skipped corners are no failure), 1 when a
file could not be read or written (the others are still done), 2 for bad options, 130 or 143
when interrupted (the files finished are kept; no output is ever left half-written).
"""


def _parser():
    p = argparse.ArgumentParser(prog="kerfline-dxf", description=__doc__, epilog=_EPILOG,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("files", nargs="+", metavar="FILE.dxf", help="the drawings to relieve; never overwritten")
    p.add_argument("--tool-diameter", required=True, metavar="D",
                   help="the round tool's diameter: in drawing units, or with a unit (6mm, 0.25in) converted "
                        "by the file's declared units ($INSUNITS)")
    p.add_argument("--pattern", choices=relief.PATTERNS, default="corner",
                   help="the relief: arc (an arc of the tool's radius through the corner), corner (a round "
                        "relief swinging across the corner) or square (a rectangular notch); default corner")
    out = p.add_mutually_exclusive_group()
    out.add_argument("-o", dest="output", metavar="OUT.dxf", help="the relieved drawing of the one input")
    out.add_argument("--out-dir", metavar="DIR",
                     help="the folder for the relieved drawings of several inputs, under their own names "
                          "(default: NAME-relieved.dxf beside each input)")
    p.add_argument("--min-angle", type=float, default=relief.DEFAULT_MIN_ANGLE, metavar="DEG",
                   help="the smallest free angle of a corner to relieve, degrees (default %(default)g)")
    p.add_argument("--max-angle", type=float, default=relief.DEFAULT_MAX_ANGLE, metavar="DEG",
                   help="the largest free angle of a corner to relieve, degrees (default %(default)g: the "
                        "vertices of circles and fillets drawn as short lines are left alone)")
    p.add_argument("--layer", action="append", metavar="NAME",
                   help="relieve only the curves on this layer (matched case-insensitively, as DXF does); "
                        "may be given several times; a layer the file does not have is an error")
    p.add_argument("--layout", metavar="NAME",
                   help="the layout to work on (default: model space when it holds curves, else the first "
                        "paper-space layout that does)")
    p.add_argument("--end-radius", default="0", metavar="C",
                   help="the rounding C at the relief's far end, as D (default 0); the arc and corner "
                        "patterns only: the square notch has no end corner")
    p.add_argument("--along", choices=("longer", "shorter"), default="longer",
                   help="build each relief along the corner's longer or shorter side (default longer)")
    p.add_argument("--min-web", metavar="W",
                   help="the least material a relief leaves to another outline (default: a tenth of D), in "
                        "drawing units or with a unit; where one side would leave less the other is tried")
    p.add_argument("--report", metavar="REPORT.json", help="write a JSON report of every file and corner")
    pictures = p.add_mutually_exclusive_group()
    pictures.add_argument("--svg", metavar="PICTURE.svg",
                          help="draw the one input as relieved: reliefs, skipped corners with their reasons, "
                               "and what was left alone")
    pictures.add_argument("--svg-dir", metavar="DIR", help="the same for several inputs, NAME.svg in the folder")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, metavar="N",
                   help="processes: several files relieved at once, or one file's corners shared out (outlines "
                        "far enough apart are independent; the result is the same as with one); default: the "
                        "number of processors")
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
    return outputs


def _picture_path(args, name):
    if args.svg:
        return args.svg
    if args.svg_dir:
        return os.path.join(args.svg_dir, os.path.splitext(os.path.basename(name))[0] + ".svg")
    return None


def _everything_written(args, outputs):
    """Every file the run will write, named by what it is, for the clash check."""
    written = []
    for name, out in zip(args.files, outputs):
        if not args.dry_run:
            written.append((f"the output of {name}", out))
        svg = _picture_path(args, name)
        if svg:
            written.append((f"the picture of {name}", svg))
    if args.report:
        written.append(("the report", args.report))
    return written


def process(job):
    """One file, in a worker process: read, relieve, write. Returns (report as JSON, summary line)."""
    name, output, svg_path, settings = job
    report = relief.FileReport(input=name, output=None)
    try:
        doc, raw, header = dxf_input.read(name)
        header_keeping.keep_on_save(doc, header)
        code = units.declared_units(doc, raw)
        report.units = units.unit_name(code)
        diameter = units.to_drawing_units(settings["diameter"], settings["diameter_unit"], code, name)
        end_radius = units.to_drawing_units(settings["end_radius"], settings["end_radius_unit"], code, name,
                                            "the end radius")
        min_web = None if settings["min_web"] is None else units.to_drawing_units(*settings["min_web"], code, name,
                                                                                  "the least web")
        result = relief.relieve(doc, diameter, pattern=settings["pattern"], min_angle=settings["min_angle"],
                                max_angle=settings["max_angle"], layers=settings["layers"],
                                layout=settings["layout"], end_radius=end_radius, along=settings["along"],
                                min_web=min_web, jobs=settings["jobs"], pictures=bool(svg_path))
        result.input, result.units = name, report.units
        report = result
        if not settings["dry_run"]:
            # A binary DXF stays binary.
            if raw.startswith(dxf_input.BINARY_SENTINEL):
                safe_output.write_atomic(output, lambda stream: doc.write(stream, fmt="bin"), binary=True)
            else:
                safe_output.write_atomic(output, doc.write, encoding=doc.output_encoding, errors="dxfreplace")
            report.output = output
        if svg_path:
            from kerfline import picture  # only a run that draws pays for its imports
            text = picture.svg_text(report)
            safe_output.write_atomic(svg_path, lambda stream: stream.write(text))
    except (dxf_input.InputError, units.UnitError, relief.DrawingError, safe_output.OutputError) as e:
        message = str(e)
        if message.startswith(name + ": "):
            message = message[len(name) + 2:]
        report.error = message
    except Exception as e:  # noqa: BLE001 - one file's failure must not cost the others their results
        report.error = f"could not be processed ({type(e).__name__}: {e})"
    return report.as_json(), relief.summary_line(report)


class _Terminated(BaseException):
    """SIGTERM in the main process, handled like Ctrl-C."""


def _on_sigterm(signum, frame):
    raise _Terminated()


def _worker_signals():
    # The main process answers Ctrl-C; a worker ends on the pool's SIGTERM through SystemExit, so
    # that an output it is writing is removed and no traceback is printed.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(EXIT_INTERRUPTED[signal.SIGTERM]))


def _run(jobs, workers, results):
    """Fills results (in input order) as files finish."""
    bar = progress.bar(len(jobs))
    try:
        if workers == 1 or len(jobs) == 1:
            for i, job in enumerate(jobs):
                results[i] = process(job)
                bar.update(1)
        else:
            with multiprocessing.get_context("fork").Pool(min(workers, len(jobs)), initializer=_worker_signals) as pool:
                for i, result in pool.imap_unordered(_indexed, list(enumerate(jobs))):
                    results[i] = result
                    bar.update(1)
    finally:
        bar.close()


def _settings(args):
    diameter, diameter_unit = units.parse_size(args.tool_diameter)
    end_radius, end_unit = units.parse_size(args.end_radius, allow_zero=True)
    if end_radius > 0 and args.pattern not in relief.END_CORNER_PATTERNS:
        raise UsageError(f"--end-radius: the {args.pattern} pattern has no end corner to round "
                         f"(an end radius applies to {' and '.join(relief.END_CORNER_PATTERNS)})")
    min_web = None if args.min_web is None else units.parse_size(args.min_web, allow_zero=True)
    if args.jobs < 1:
        raise UsageError("--jobs must be at least 1")
    if not 0 <= args.min_angle <= args.max_angle <= 180:
        raise UsageError("the angle window must satisfy 0 <= --min-angle <= --max-angle <= 180")
    return {"diameter": diameter, "diameter_unit": diameter_unit, "end_radius": end_radius,
            "end_radius_unit": end_unit, "pattern": args.pattern, "min_angle": args.min_angle,
            "max_angle": args.max_angle, "layers": args.layer, "layout": args.layout, "along": args.along,
            "dry_run": args.dry_run, "min_web": min_web,
            # One file: its corners over the jobs; several: one file per job.
            "jobs": args.jobs if len(args.files) == 1 else 1}


def _write_report(args, settings, results):
    document = {"tool_diameter": settings["diameter"], "tool_unit": settings["diameter_unit"],
                "pattern": args.pattern, "min_angle": args.min_angle, "max_angle": args.max_angle,
                "files": [r[0] for r in results]}

    def fill(stream):
        json.dump(document, stream, indent=1, ensure_ascii=False)
        stream.write("\n")
    safe_output.write_atomic(args.report, fill)


def main(argv=None):
    parser = _parser()
    try:
        args = parser.parse_args(argv)
    except SystemExit as e:
        return EXIT_USAGE if e.code else EXIT_OK
    try:
        settings = _settings(args)
        outputs = _outputs(args)
        safe_output.check_outputs(args.files, _everything_written(args, outputs))
    except (ValueError, UsageError) as e:
        print(f"kerfline-dxf: {e}", file=sys.stderr)
        return EXIT_USAGE
    jobs = [(name, out, _picture_path(args, name), settings) for name, out in zip(args.files, outputs)]
    results = [None] * len(jobs)
    previous = signal.signal(signal.SIGTERM, _on_sigterm)
    try:
        _run(jobs, args.jobs, results)
    except (KeyboardInterrupt, _Terminated) as e:
        done = [r for r in results if r is not None]
        for result in done:
            print(result[1])
        print(f"kerfline-dxf: interrupted: {len(done)} of {len(jobs)} files done; no output was left half-written",
              file=sys.stderr)
        return EXIT_INTERRUPTED[signal.SIGTERM if isinstance(e, _Terminated) else signal.SIGINT]
    finally:
        signal.signal(signal.SIGTERM, previous)
    status = EXIT_OK
    for (name, _, _, _), (report_json, line) in zip(jobs, results):
        print(line)
        if report_json["error"]:
            print(f"kerfline-dxf: {name}: {report_json['error']}", file=sys.stderr)
            status = EXIT_FAILED
    if args.report:
        try:
            _write_report(args, settings, results)
        except safe_output.OutputError as e:
            print(f"kerfline-dxf: {e}", file=sys.stderr)
            status = EXIT_FAILED
    return status


def _indexed(item):
    i, job = item
    return i, process(job)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:  # Ctrl-C outside the files' work: nothing half-written, no traceback
        print("kerfline-dxf: interrupted", file=sys.stderr)
        sys.exit(EXIT_INTERRUPTED[signal.SIGINT])
