"""The header as the user had it: ezdxf fills a file without a HEADER section with its defaults
and, on saving, sets extents, limits, GUIDs and a maintenance version. Only what must change
(the next handle, the dates and GUID of this update where the file has them, the version when
ezdxf cannot write the file's own) changes; what the file did not have is not added, but for
$ACADVER, which ezdxf always writes."""
import re

from ezdxf.lldxf.const import DXF12

# Variables whose new value ezdxf sets rightly on saving, where the file has them.
_UPDATED = {"$ACADVER", "$ACADMAINTVER", "$HANDSEED", "$TDUPDATE", "$TDUUPDATE", "$VERSIONGUID", "$CMATERIAL",
            "$DWGCODEPAGE"}
_ASCII_HEADER = re.compile(rb"(?m)^[ \t]*2[ \t]*\r?\n[ \t]*HEADER[ \t]*\r?$")


def _has_header_section(raw):
    return bool(_ASCII_HEADER.search(raw)) or b"\x02\x00HEADER\x00" in raw or b"\x02HEADER\x00" in raw


def snapshot(doc, raw):
    """The header variables the file itself holds; ezdxf's defaults for a file without a
    HEADER section are dropped from the document (all but $ACADVER, which ezdxf always writes)."""
    if not _has_header_section(raw):
        for name in list(doc.header.varnames()):
            if name != "$ACADVER":
                del doc.header[name]
        return {}
    return {name: doc.header[name] for name in doc.header.varnames()}


def keep_on_save(doc, original):
    """Makes every later save of doc write the header as original had it."""
    header = doc.header
    export = header.export_dxf

    def export_kept(tagwriter):
        # ezdxf always names the version; a file after R12 names its next handle, and an R12 file
        # does when it has handles.
        required = {"$ACADVER"}
        if doc.dxfversion > DXF12 or header.get("$HANDLING", 0):
            required.add("$HANDSEED")
        for name in list(header.varnames()):
            if name in original:
                if name not in _UPDATED:
                    header[name] = original[name]
            elif name not in required:
                del header[name]
        export(tagwriter)

    header.export_dxf = export_kept
