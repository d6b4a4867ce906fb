// The export wizard sheet's resources and the Word document's strings.
#pragma once

#define IDD_EXPORT_WIZARD 215
#define IDC_EXPORT_WIZARD_HELP 5
#define IDC_EXPORT_WIZARD_BACK 1110
#define IDC_EXPORT_WIZARD_NEXT 1171
#define IDC_EXPORT_WIZARD_PAGE_AREA 1173

// The Word document export.
#define IDS_WORD_VERSION_TOO_OLD 341
#define IDS_WORD_BAD_TEMPLATE 344
#define IDS_WORD_HEADING_TEXT 346
#define IDS_WORD_DESCRIPTION_TEXT 347
