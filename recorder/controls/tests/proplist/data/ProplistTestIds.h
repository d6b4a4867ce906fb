// Resource ids of the property list's tests.
#pragma once

#define IDD_TEST_STRIPES 950
#define IDD_TEST_LIST_PARENT 951
#define IDC_TEST_LIST 1000
#define IDD_TEST_PROPERTIES 952
