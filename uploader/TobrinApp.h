// Tobrin, the FTP uploader: started with the site folder to upload as its
// whole command line, it shows its main window until the user closes it.
#pragma once

#include "uiext/Application.h"

class CTobrinApp : public EApplication {
public:
    CTobrinApp();
    BOOL InitInstance() override;

    // The site folder: the program's arguments joined by one blank, as
    // they stand.
    static CString SiteFolderFromArguments();
    // Runs before the main window is made (tests use it); may be empty.
    static void (*s_beforeMainWindow)();
};
