// What the two libraries export, each loaded on its own (both at once would
// hold every exported class twice in one process).
#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(HalvexLibrary, OnlyMarkedFunctionsAreExported)
{
    for (const char* library : { HALVEX_PATH, HALVEX7_PATH }) {
        void* handle = dlopen(library, RTLD_NOW);
        ASSERT_NE(handle, nullptr) << dlerror();
        EXPECT_NE(dlsym(handle, "_Z20SetupForAutoCompleteP6HWND__j"), nullptr) << library;
        EXPECT_EQ(dlsym(handle, "_Z17RegGetStringValueP6HKEY__PKcS2_S2_Pci"), nullptr) << library;
        EXPECT_EQ(dlsym(handle, "_Z10FileExistsPKc"), nullptr) << library;
        EXPECT_NE(dlsym(handle, "_ZN12EApplication17classEApplicationE"), nullptr) << library;
        // The hook classes: the window hooks' base stays inside.
        EXPECT_NE(dlsym(handle, "_ZN16CCoolMenuManager21classCCoolMenuManagerE"), nullptr) << library;
        EXPECT_NE(dlsym(handle, "_ZN15CCaptionPainter20classCCaptionPainterE"), nullptr) << library;
        EXPECT_NE(dlsym(handle, "_ZTV15CMsgHookManager"), nullptr) << library;
        EXPECT_EQ(dlsym(handle, "_ZN12CSubclassWnd17classCSubclassWndE"), nullptr) << library;
        // Drag and drop, the buttons, the tab control and the tree.
        for (const char* symbol :
             { "_ZTV14EOleDropTarget", "_ZN14EOleDropSource19classEOleDropSourceE",
               "_ZN14EOleDataSource20CreateDropFileHandleEPKc", "_ZTV15CDropTargetIcon", "_ZTV12CGradeButton",
               "_ZTVN6Halvex11CIconButtonE", "_ZTV8ETabCtrl", "_ZTV9ETreeCtrl", "_ZTVN9ETreeCtrl9ETreeDataE" })
            EXPECT_NE(dlsym(handle, symbol), nullptr) << library << " " << symbol;
        // The docking classes; the layout reader and the frame test stay
        // inside.
        for (const char* record : { "_ZN10CToolBarEx15classCToolBarExE", "_ZN11CDialogDock16classCDialogDockE",
                                    "_ZN11CDockBarExt16classCDockBarExtE", "_ZN12EMDIFrameWnd17classEMDIFrameWndE",
                                    "_ZN17EMiniDockFrameWnd22classEMiniDockFrameWndE", "_ZTV12CDockableDlg" })
            EXPECT_NE(dlsym(handle, record), nullptr) << library << " " << record;
        EXPECT_EQ(dlsym(handle, "_Z22HalvexMainFrameCanDockv"), nullptr) << library;
        dlclose(handle);
    }
}
