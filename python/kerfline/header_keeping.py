"""The header as the user had it. ezdxf fills a file without a HEADER section with its defaults,
gives a loaded drawing a new creation date and paper-space variables, and on saving sets
extents, limits, GUIDs and a maintenance version. Here only what must change changes (the next
handle, the update's date and GUID where the file has them, the version when ezdxf cannot write
the file's own); what the file did not have is not added, but for $ACADVER, which ezdxf always
writes."""
import io

from ezdxf.lldxf.const import DXF12, DXF2007

BINARY_SENTINEL = b"AutoCAD Binary DXF"

# Variables whose new value ezdxf sets rightly on saving, where the file has them.
_UPDATED = {"$ACADVER", "$ACADMAINTVER", "$HANDSEED", "$TDUPDATE", "$TDUUPDATE", "$VERSIONGUID", "$CMATERIAL",
            "$DWGCODEPAGE"}


def _file_header(raw, encoding):
    """The HEADER section as the file holds it, or None: read from the bytes, because ezdxf
    itself sets the creation date and paper-space variables while it loads a drawing."""
    from ezdxf.lldxf.tagger import ascii_tags_loader, binary_tags_loader, tag_compiler
    from ezdxf.sections.header import HeaderSection
    if raw.startswith(BINARY_SENTINEL):
        loader = binary_tags_loader(raw)
    else:
        loader = ascii_tags_loader(io.TextIOWrapper(io.BytesIO(raw), encoding=encoding, errors="surrogateescape"))
    tags = iter(tag_compiler(loader))
    section = []
    for tag in tags:
        if tag.code == 999:
            continue
        if len(section) < 2 and (tag.code, tag.value) != ((0, "SECTION"), (2, "HEADER"))[len(section)]:
            return None
        section.append(tag)
        if (tag.code, tag.value) == (0, "ENDSEC"):
            return HeaderSection.load(section[:-1])
    return None


def snapshot(doc, raw):
    """The header variables the file itself holds; ezdxf's defaults for a file without a
    HEADER section are dropped from the document (all but $ACADVER, which ezdxf always writes)."""
    encoding = "utf-8" if doc.dxfversion >= DXF2007 else doc.encoding
    header = _file_header(raw, encoding)
    if header is None:
        for name in list(doc.header.varnames()):
            if name != "$ACADVER":
                del doc.header[name]
        return {}
    return {name: header[name] for name in header.varnames()}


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
