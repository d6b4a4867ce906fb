// Ids of the test script, shared with the test program.
#define IDS_HELLO 101
#define IDS_ESCAPES 102
#define IDS_UTF8 103
#define IDS_LAST_OF_BLOCK 111
#define IDS_LONG 112
#define IDS_SECOND_BLOCK 200
#define IDS_ONLY_IN_PROGRAM 300
#define IDB_TWO 130
#define IDR_BLOB 140
#define IDI_DOT 145
#define IDD_ABOUT 150
#define IDD_PLAIN 151
#define IDC_GO 1003
#define IDC_NAME 1001
#define IDC_CUSTOM 1002
#define IDR_MAIN_MENU 160
#define IDR_KEYS 170
#define IDC_POINTER 180
#define IDR_EX_MENU 190
#define ID_FILE_OPEN 0x8001
#define ID_FILE_EXIT 0x8002
#define ID_HELP_ABOUT 0x8003
#define BASE_ID 400
#define DERIVED_ID (BASE_ID + 2 * 3)
