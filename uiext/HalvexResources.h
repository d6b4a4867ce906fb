// Ids of Halvex's own resources.
#pragma once

#define IDI_HALVEX_HELP 101
#define IDI_HALVEX_INFORMATION 102
#define IDI_HALVEX_WARNING 103
#define IDI_HALVEX_ERROR 104
#define IDC_HALVEX_HAND 106
