"""The report's reason_code: a stable identifier (lowercase letters, digits and hyphens) for why a
corner was skipped. The engine's short reasons are turned into one here, and every code the
report carries passes the same check, so that scripts can match on it."""
import re

_IDENTIFIER = re.compile(r"^[a-z0-9]+(?:-[a-z0-9]+)*$")
# Engine reasons that carry numbers (the angle window) have a fixed identifier; the numbers
# belong in the reason text.
_FIXED = (("angle outside", "angle-outside-window"),)


def identifier(engine_code):
    """The stable identifier of an engine reason: "no room" -> "no-room"."""
    text = engine_code.strip().lower()
    for prefix, code in _FIXED:
        if text.startswith(prefix):
            return checked(code)
    return checked(re.sub(r"[^a-z0-9]+", "-", text).strip("-"))


def checked(code):
    """The code itself when it is a stable identifier; ValueError otherwise."""
    if not _IDENTIFIER.match(code):
        raise ValueError(f"reason_code {code!r} is no identifier of lowercase letters, digits and hyphens")
    return code
