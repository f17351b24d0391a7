// Drawings as JSON: a hand-writable outline form to start sessions from, and the dump of the
// whole host state (segments with own records and listing, annotations with their shown values,
// attributes, the transcript) that tools read and that loads back to the same drawing.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sim {

// Replaces the host's drawing with the one described (outlines and/or dumped segments). On any
// problem the drawing stays as it was and false comes back with one message that names the JSON
// path ("outlines[0].path[2].arc.to: ..."). The driver and the transcript are not touched.
bool LoadDrawing(const nlohmann::json& document, std::string* error);
// The same from a file; the message starts with the file's name. A file larger than 64 MiB is
// refused unread; bytes a terminal cannot show are written as \xHH in the message.
bool LoadDrawingFile(const std::string& path, std::string* error);
// The same from a document's text; the message starts with `name`.
bool LoadDrawingText(const std::string& text, const std::string& name, std::string* error);

// The whole drawing in the dump form; with the transcript when asked (it is not part of the
// drawing: a dump without it loads back and dumps again to the same document).
nlohmann::json DumpDrawing(bool withTranscript = true);

// A document as text for people as well as tools: two-space indentation, keys in reading order
// (ids and kinds first), and whatever fits on a short line kept on one line.
std::string JsonText(const nlohmann::json& document);

}  // namespace sim
