// Numbers of the About dialog's resources.
#pragma once

#define IDD_ABOUT 100
#define IDC_ABOUT_VERSION 1125
#define IDC_ABOUT_NOTICES 1133
#define IDR_ABOUT_NOTICES 191
