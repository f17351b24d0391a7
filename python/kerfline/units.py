"""Drawing units: the file's declared $INSUNITS, and tool sizes given with a unit."""
import re

# $INSUNITS codes and their names; millimetres per unit where a length unit.
UNITS = {1: ("in", 25.4), 2: ("ft", 304.8), 3: ("mi", 1609344.0), 4: ("mm", 1.0), 5: ("cm", 10.0), 6: ("m", 1000.0),
         7: ("km", 1e6), 8: ("microinch", 25.4e-6), 9: ("mil", 0.0254), 10: ("yd", 914.4), 11: ("angstrom", 1e-7),
         12: ("nm", 1e-6), 13: ("micron", 1e-3), 14: ("dm", 100.0), 15: ("dam", 1e4), 16: ("hm", 1e5),
         17: ("gm", 1e12), 18: ("au", 1.495978707e14), 19: ("ly", 9.4607304725808e18), 20: ("pc", 3.0856776e19)}
SUFFIXES = {"mm": 1.0, "cm": 10.0, "m": 1000.0, "in": 25.4, "inch": 25.4, '"': 25.4, "ft": 304.8, "mil": 0.0254,
            "um": 1e-3, "micron": 1e-3}

_SIZE = re.compile(r"^\s*([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*([a-zA-Z\"]*)\s*$")


class UnitError(ValueError):
    pass


def parse_size(text, allow_zero=False):
    """'6' -> (6.0, None); '6mm' -> (6.0, 'mm'). ValueError for anything else; 0 (with or
    without a unit) only when allowed."""
    match = _SIZE.match(str(text))
    if not match:
        raise ValueError(f"not a size: {text!r}")
    unit = match.group(2).lower() or None
    if unit is not None and unit not in SUFFIXES:
        raise ValueError(f"unknown unit {match.group(2)!r} in {text!r} (mm, cm, m, in, ft, mil)")
    value = float(match.group(1))
    if allow_zero and value == 0:
        return 0.0, None
    if not value > 0:
        raise ValueError(f"the size must be greater than 0{' or 0' if allow_zero else ''}: {text!r}")
    return value, unit


def declared_units(doc, raw_bytes=None):
    """The $INSUNITS code the file declares, or None (no header variable, or 0 'unitless')."""
    if raw_bytes is not None and b"$INSUNITS" not in raw_bytes:
        return None
    code = doc.header.get("$INSUNITS", 0)
    return code if code else None


def unit_name(code):
    if code is None:
        return None
    return UNITS.get(code, (f"units {code}", None))[0]


def to_drawing_units(value, unit, code, filename, what="the tool diameter"):
    """A size in drawing units: as given when it has no unit, else converted by the declared units."""
    if unit is None:
        return value
    if code is None:
        raise UnitError(f"{filename}: {what} has a unit ({unit}) but the file declares no units; "
                        "give it as a plain number in drawing units")
    per_unit = UNITS.get(code, (None, None))[1]
    if per_unit is None:
        raise UnitError(f"{filename}: the file's units (code {code}) are no length unit to convert {unit} into")
    return value * SUFFIXES[unit] / per_unit
