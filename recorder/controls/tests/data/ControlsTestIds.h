// Resource ids of the controls' tests.
#pragma once

#define IDB_TEST_TRACK 901
#define IDB_TEST_THUMB 902
#define IDD_TEST_GRADIENT 910
#define IDD_TEST_SEE_THROUGH 911
