// Resource ids of the controls' tests.
#pragma once

#define IDB_TEST_TRACK 901
#define IDB_TEST_THUMB 902
