/* Ids of the plug-in module's resources and of the pattern dialog's controls. Read by the
   resource compiler as well as by C++, so it holds nothing but #define lines. */
#ifndef KERFLINE_DIALOG_RESOURCE_IDS_H
#define KERFLINE_DIALOG_RESOURCE_IDS_H

/* The pattern dialog's template. */
#define KERFLINE_PATTERN_DIALOG 12000

/* Its controls. */
#define KERFLINE_OK_BUTTON 1
#define KERFLINE_CANCEL_BUTTON 2
#define KERFLINE_NO_ID (-1)
#define KERFLINE_AUTO_SAVE_CHECK 12000
#define KERFLINE_DELETE_BUTTON 12001
#define KERFLINE_PATTERN_PICTURE 12010
#define KERFLINE_PATTERN_LIST 12011
#define KERFLINE_PROTRUDE_EDIT 12012
#define KERFLINE_WIDTH_EDIT 12013
#define KERFLINE_CORNER_R_EDIT 12014

/* The illustration of each pattern. */
#define KERFLINE_BITMAP_ARC_UNDERCUT 12008
#define KERFLINE_BITMAP_CORNER_UNDERCUT 12009
#define KERFLINE_BITMAP_SQUARE_UNDERCUT 12010
#define KERFLINE_BITMAP_ARC_OVERCUT 12011
#define KERFLINE_BITMAP_CORNER_OVERCUT 12013
#define KERFLINE_BITMAP_SQUARE_OVERCUT 12015
#define KERFLINE_BITMAP_ANGLE_UNDERCUT 12016

#endif
