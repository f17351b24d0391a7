"""Generated sheets (sheet_generator: pockets of every kind, loose lines and polylines, the noise
of real exports) through kerfline-dxf with every pattern, each checked with shapely against the
clean outlines it was drawn from (sheet_check). A fixed set of seeds; the seeds that found a
fault stay in it:
2  a notch's bottom along the plate's edge line taken for a side drawn twice (an open chain)
3  a line drawn twice left across a relief; a copy with a chamfered corner nested in its first
5  a line lying within a line lying within the relieved side, left across the relief
6, 13, 17  a side lengthened past its corner leaving less than the web to a pocket beside
7  a side lengthened to a softened corner by less than the gaps, left short of its relief
8  an overlapping line a relief took the place of: the file failed
9, 12  the checker's own (a speck of the noise in the drawing as much as after; a copy of a
       pocket taking its first's form at a filleted corner)
33, 34 the checker's own (a speck where a copy's sharp corner crosses its first's chamfer, standing
       alone in one drawing and not in the other; a side's end moved onto a closed gap's vertex
       taken for part of the relief beside another pocket)
22, 39  pockets sharing a side whose outer line a closed gap bent by microradians: a corner
       reported where the opening is straight
20     a pocket's side running off the shared side by 2e-4 taken for a crossing
48     a pocket's tiny fillet at the corner the pocket beside it shares taken for a crossing
4, 41  the checker's own (shapely's union of pockets sharing part of a side kept a hairline)
32     a notch's bottom along the plate's edge, a chamfer at its end, dropped as drawn twice
54, 57  pockets sharing a stretch of a side as loose lines overlapping in part, trimmed as one
       side drawn as two
23, 29  pockets of loose lines touching at a corner point: four ends at one point, one pocket
       left an open chain"""
import pytest

import sheet_check

SEEDS = [2, 3, 5, 6, 7, 8, 9, 12, 13, 17, 33, 34, 22, 39, 20, 48, 4, 41, 32, 54, 57, 23, 29] + [0, 1, 10, 11, 15, 16, 21, 24, 31, 35]


@pytest.mark.parametrize("pattern", sheet_check.PATTERNS)
@pytest.mark.parametrize("seed", SEEDS)
def test_a_generated_sheet_is_relieved_soundly(scratch, seed, pattern):
    assert sheet_check.problems(scratch, seed, pattern) == []
