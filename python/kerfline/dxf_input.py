"""One input file read strictly: a file cut off inside its entities, without EOF or with
unreadable groups is an error for that file, never a drawing with less in it."""
import ezdxf

from kerfline import header_keeping


BINARY_SENTINEL = header_keeping.BINARY_SENTINEL


class InputError(Exception):
    """The input cannot be used; the message says why, without the file's name."""


def read(name):
    """(document, the file's bytes, the header variables the file holds)."""
    try:
        with open(name, "rb") as f:
            raw = f.read()
    except OSError as e:
        raise InputError(f"cannot read the file ({e.strerror or e})") from None
    if b"SECTION" not in raw[:65536] and b"section" not in raw[:65536]:
        raise InputError("not a DXF file")
    try:
        doc = ezdxf.readfile(name)
    except ezdxf.DXFStructureError as e:
        raise InputError(f"damaged DXF file: {_structure_message(e)}") from None
    except Exception as e:  # noqa: BLE001 - whatever the reader trips on, the file is no DXF we can use
        raise InputError(f"not a readable DXF file ({type(e).__name__}: {e})") from None
    return doc, raw, header_keeping.snapshot(doc, raw)


def _structure_message(error):
    text = " ".join(str(error).split())
    prefix = "DXFStructureError:"
    if text.startswith(prefix):
        text = text[len(prefix):].strip()
    return text.rstrip(".") or "its structure cannot be read"
