// Resource ids of the property list's tests.
#pragma once

#define IDD_TEST_STRIPES 950
