#include <gtest/gtest.h>

#include <string>

#include "DialogHarness.h"
#include "Format.h"
#include "SelectionAnswerer.h"
#include "TempFolder.h"
#include "TestApp.h"
#include "Texts.h"
#include "resource.h"

TEST(StartUp, TheCommandLineTailIsWhatFollowsTheProgramNameAndItsBlanks) {
    struct Case {
        const char* commandLine;
        const char* tail;
    };
    const Case cases[] = {
        {"C:\\Programme\\Kadrix.exe C:\\Fotos", "C:\\Fotos"},
        {"\"C:\\Program Files\\Kadrix.exe\" C:\\Fotos", "C:\\Fotos"},
        {"\"C:\\Program Files\\Kadrix.exe\"C:\\Fotos", "C:\\Fotos"},
        {"Kadrix.exe \"C:\\Meine Fotos\"", "\"C:\\Meine Fotos\""},  // quotes stay
        {"Kadrix.exe \t  C:\\Fotos  ", "C:\\Fotos  "},              // trailing blanks stay
        {"Kadrix.exe C:\\Fotos C:\\Bilder", "C:\\Fotos C:\\Bilder"},  // the whole rest
        {"Kadrix.exe", ""},
        {"\"C:\\Program Files\\Kadrix.exe\"", ""},
        {"Kadrix.exe   ", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(CommandLineTail(c.commandLine), c.tail) << c.commandLine;
}

TEST(StartUp, StartWithPathPresetsPathAndLogFileFromTheTextAsItComes) {
    struct Case {
        const char* tail;
        const char* logFile;
        const char* name;  // once the path field has lost the focus
    };
    const Case cases[] = {
        {"C:\\Fotos", "C:\\Fotos\\_rename.log", "Fotos"},
        {"\"C:\\Meine Fotos\"", "\"C:\\Meine Fotos\"\\_rename.log", "Meine Fotos\""},
        {" C:\\Fotos  ", " C:\\Fotos  \\_rename.log", "Fotos  "},
        {"", "\\_rename.log", ""},
    };
    for (const Case& c : cases) {
        DialogHarness dialog;
        const INT_PTR result = dialog.RunWithPath(c.tail, [&](DialogHarness& d) {
            EXPECT_EQ(d.Text(IDC_PATH), c.tail);
            EXPECT_EQ(d.Text(IDC_LOGFILE), c.logFile);
            EXPECT_EQ(d.FocusId(), IDC_PATH);
            // The name waits until the path field first loses the focus.
            EXPECT_EQ(d.Text(IDC_NAME), "");
            d.Focus(IDC_START);
            EXPECT_EQ(d.Text(IDC_NAME), c.name) << c.tail;
        });
        EXPECT_EQ(result, DialogHarness::kLeftOpen) << "StartWithPath returns the dialog's result";
        EXPECT_EQ(dialog.m_strPath, c.tail);
        EXPECT_EQ(dialog.m_strLogFile, c.logFile);
        EXPECT_TRUE(dialog.boxes.empty());
    }
    {
        DialogHarness dialog;
        EXPECT_EQ(dialog.RunWithPath("C:\\Fotos", [](DialogHarness& d) { d.Click(IDC_CLOSE); }), IDCANCEL);
    }
}

TEST(StartUp, AQuotedPathIsNotFoundByARunWhereTheSamePathUnquotedIs) {
    TempFolder folder("Fotos");
    folder.AddFile("a.jpg");
    const std::string quoted = "\"" + folder.Path() + "\"";
    // The name derived from the quoted path ends in a quote, which the run
    // refuses before it looks for the path: a name is typed after it.
    const auto scanWithName = [](DialogHarness& d) {
        d.Focus(IDC_NAME);
        d.SetText(IDC_NAME, "Bild");
        d.Click(IDOK);
    };
    {
        DialogHarness dialog;
        dialog.RunWithPath(quoted.c_str(), scanWithName);
        ASSERT_EQ(dialog.boxes.size(), 1u);
        EXPECT_EQ(dialog.boxes[0].text, Format(texts::kPathNotFound, quoted.c_str()));
        EXPECT_EQ(dialog.boxes[0].caption, texts::kBoxTitle);
        EXPECT_TRUE(folder.Exists("a.jpg"));
    }
    {
        DialogHarness dialog;
        dialog.RunWithPath(folder.Path().c_str(), scanWithName);
        EXPECT_TRUE(dialog.boxes.empty());
        EXPECT_TRUE(folder.Exists("Bild00000.jpg"));
    }
}

TEST(StartUp, InitInstanceRunsTheMainDialogWithTheCommandLineTailAndEndsTheProgram) {
    TestApp& app = TheTestApp();
    EXPECT_EQ(std::string(app.m_pszAppName), ProgramTitle()) << "no name of its own";

    std::string path, logFile;
    bool wasMainWindow = false;
    SelectionAnswerer closer(nullptr, [&](HWND dialog) {
        path = GetWindowTextString(::GetDlgItem(dialog, IDC_PATH));
        logFile = GetWindowTextString(::GetDlgItem(dialog, IDC_LOGFILE));
        wasMainWindow = AfxGetMainWnd() != nullptr && AfxGetMainWnd()->GetSafeHwnd() == dialog;
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_CLOSE)));
    });
    app.m_lpCmdLine = "C:\\Fotos";
    EXPECT_EQ(app.InitInstance(), FALSE);
    app.m_lpCmdLine = "";

    ASSERT_EQ(closer.Dialogs().size(), 1u);
    EXPECT_EQ(path, "C:\\Fotos");
    EXPECT_EQ(logFile, "C:\\Fotos\\_rename.log");
    EXPECT_TRUE(wasMainWindow);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_FALSE(::IsWindow(closer.Dialogs()[0]));
}
