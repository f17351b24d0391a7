// The batch engine's records and Relieve for Python; everything else is in batch/.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "batch/engine.h"

namespace py = pybind11;

// Python fills Path and Options objects, passes them to relieve and reads the answer from report
// records. The name _engine becomes part of the exported init function, so the built extension
// file must carry the same name or the import fails.
PYBIND11_MODULE(_engine, m) {
  m.doc() = "Kerfline's batch engine: inside corners relieved by the plug-in's builders";
  // The repr goes through std::to_string, which prints six decimals: Vec(1.5, 0) shows as
  // Vec(1.500000, 0.000000), and a coordinate of 1e-7 shows as zero.
  py::class_<batch::Vec>(m, "Vec")
      .def(py::init<>())
      .def(py::init([](double x, double y) { return batch::Vec{x, y}; }))
      .def_readwrite("x", &batch::Vec::x)
      .def_readwrite("y", &batch::Vec::y)
      .def("__repr__", [](const batch::Vec& v) { return "Vec(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; });
  // Without export_values the names stay inside their enum, so PieceKind.Arc and Pattern.Arc can
  // coexist. A plain integer is not converted to an enum; assigning one raises TypeError.
  py::enum_<batch::PieceKind>(m, "PieceKind")
      .value("Line", batch::PieceKind::Line)
      .value("Arc", batch::PieceKind::Arc)
      .value("Opaque", batch::PieceKind::Opaque);
  py::enum_<batch::Pattern>(m, "Pattern")
      .value("Arc", batch::Pattern::Arc)
      .value("Corner", batch::Pattern::Corner)
      .value("Square", batch::Pattern::Square);
  py::enum_<batch::Along>(m, "Along").value("Longer", batch::Along::Longer).value("Shorter", batch::Along::Shorter);
  // With pybind11/stl.h, a field that is a std::vector is copied on each read and each assignment.
  py::class_<batch::Piece>(m, "Piece")
      .def(py::init<>())
      .def_readwrite("kind", &batch::Piece::kind)
      .def_readwrite("start", &batch::Piece::start)
      .def_readwrite("end", &batch::Piece::end)
      .def_readwrite("center", &batch::Piece::center)
      .def_readwrite("radius", &batch::Piece::radius)
      .def_readwrite("ccw", &batch::Piece::ccw)
      .def_readwrite("points", &batch::Piece::points)
      .def_readwrite("source", &batch::Piece::source)
      .def_readwrite("relief", &batch::Piece::relief);
  // For such a copied field, path.pieces.append(p) changes only a temporary list; build the list
  // first, then assign it whole.
  py::class_<batch::Path>(m, "Path")
      .def(py::init<>())
      .def_readwrite("pieces", &batch::Path::pieces)
      .def_readwrite("closed", &batch::Path::closed);
  // Python sees snake_case names for the camelCase members. The class has no dynamic attributes,
  // so a misspelling such as options.toolDiameter raises AttributeError instead of being silently
  // ignored.
  py::class_<batch::Options>(m, "Options")
      .def(py::init<>())
      .def_readwrite("tool_diameter", &batch::Options::toolDiameter)
      .def_readwrite("pattern", &batch::Options::pattern)
      .def_readwrite("min_angle", &batch::Options::minAngle)
      .def_readwrite("max_angle", &batch::Options::maxAngle)
      .def_readwrite("end_radius", &batch::Options::endRadius)
      .def_readwrite("along", &batch::Options::along)
      .def_readwrite("min_web", &batch::Options::minWeb)
      .def_readwrite("part", &batch::Options::part)
      .def_readwrite("parts", &batch::Options::parts);
  // This and the three report classes after it have no init, so Python cannot construct them, and
  // def_readonly refuses assignment to their attributes.
  py::class_<batch::CornerReport>(m, "CornerReport")
      .def_readonly("outline", &batch::CornerReport::outline)
      .def_readonly("point", &batch::CornerReport::point)
      .def_readonly("angle", &batch::CornerReport::angle)
      .def_readonly("relieved", &batch::CornerReport::relieved)
      .def_readonly("reason_code", &batch::CornerReport::reasonCode)
      .def_readonly("reason", &batch::CornerReport::reason)
      .def_readonly("A", &batch::CornerReport::A)
      .def_readonly("B", &batch::CornerReport::B)
      .def_readonly("C", &batch::CornerReport::C);
  // A field added to the C++ record stays invisible to Python until it gets its own line here.
  py::class_<batch::OutlineReport>(m, "OutlineReport")
      .def_readonly("pieces", &batch::OutlineReport::pieces)
      .def_readonly("paths", &batch::OutlineReport::paths)
      .def_readonly("reversed", &batch::OutlineReport::reversed)
      .def_readonly("closed", &batch::OutlineReport::closed)
      .def_readonly("hole", &batch::OutlineReport::hole)
      .def_readonly("depth", &batch::OutlineReport::depth)
      .def_readonly("parent", &batch::OutlineReport::parent)
      .def_readonly("supported", &batch::OutlineReport::supported)
      .def_readonly("changed", &batch::OutlineReport::changed)
      .def_readonly("copy_of", &batch::OutlineReport::copyOf)
      .def_readonly("issue_code", &batch::OutlineReport::issueCode)
      .def_readonly("issue", &batch::OutlineReport::issue)
      .def_readonly("narrow", &batch::OutlineReport::narrow)
      .def_readonly("part", &batch::OutlineReport::part);
  py::class_<batch::OverlapReport>(m, "OverlapReport")
      .def_readonly("path", &batch::OverlapReport::path)
      .def_readonly("over", &batch::OverlapReport::over)
      .def_readonly("dropped", &batch::OverlapReport::dropped);
  // Vector fields are converted anew on each read, so a loop should take report.corners into a
  // variable once rather than index through the report each time.
  py::class_<batch::Report>(m, "Report")
      .def_readonly("outlines", &batch::Report::outlines)
      .def_readonly("corners", &batch::Report::corners)
      .def_readonly("parts", &batch::Report::parts)
      .def_readonly("holes", &batch::Report::holes)
      .def_readonly("open_chains", &batch::Report::openChains)
      .def_readonly("chain_tolerance", &batch::Report::chainTolerance)
      .def_readonly("overlaps", &batch::Report::overlaps);
  // The arguments are converted before the guard releases the interpreter lock, and the result
  // after it is taken back, so other Python threads run during the computation. Relieve must
  // therefore touch no Python object. Neither argument has a default, and both can be passed by
  // keyword.
  m.def("relieve", &batch::Relieve, py::arg("paths"), py::arg("options"), py::call_guard<py::gil_scoped_release>(),
        "Relieves every inside corner of the closed outlines the paths make");
}
