"""Kerfline for DXF files: every inside corner of every flat part relieved for a round tool.

    import ezdxf, kerfline
    doc = ezdxf.readfile("part.dxf")
    report = kerfline.relieve(doc, tool_diameter=6, pattern="corner")
    doc.saveas("part-relieved.dxf")

The reliefs are built by the Kerfline plug-in's own builders on its simulated host (the C++
engine in batch/, reached through the module kerfline._engine).
"""
from kerfline.relief import FileReport, CornerResult, relieve  # noqa: F401
