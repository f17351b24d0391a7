"""The least a whole kerfline-dxf run can take: Python started, ezdxf imported, the DXF file read
and written back unchanged, nothing relieved. The whole-process table puts it beside the runs.

    python3 bench/dxf_round_trip.py IN.dxf OUT.dxf
"""
import sys

import ezdxf

if __name__ == "__main__":
    ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])
