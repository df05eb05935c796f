/*
 * Sends names in several scripts through the dialog's fields, list, message boxes and files, and
 * compares what arrives. The windows are read by wide messages next to the harness's UTF-8
 * methods, so that an error in a conversion cannot cancel itself out on the way back. The expected
 * protocol is worked out from the folder's listing before a run, because the run changes that
 * listing.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "Format.h"
#include "SelectionAnswerer.h"
#include "TempFolder.h"
#include "Texts.h"
#include "Utf16.h"
#include "Win1252.h"
#include "resource.h"

// Text that no ANSI code page holds all of reaches the windows and comes
// back exactly. The expected texts are written as UTF-16 literals, so that
// they do not depend on the conversions under test.

namespace {

// "Łódź 写真": Polish and Japanese in one name.
constexpr char kLeaf[] = "Łódź 写真";
// The same seven characters as kLeaf, whose UTF-8 form takes 14 bytes. An escape takes exactly
// four digits, so the d after 00F3 is a letter of its own.
constexpr wchar_t kWideLeaf[] = L"\u0141\u00F3d\u017A \u5199\u771F";

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    // The length is checked first, as the subtraction would wrap around for a text shorter than
    // end.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::wstring RawLine(const CListBox& list, int index) {
    wchar_t text[1024] = {};
    // The buffer must also hold the terminating null, so 1023 characters are the longest line. For
    // an index that is not there both messages fail and the zeroed buffer gives an empty string.
    if (::SendMessageW(list.GetSafeHwnd(), LB_GETTEXTLEN, index, 0) >= 1024) return L"(too long)";
    ::SendMessageW(list.GetSafeHwnd(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST(UnicodeText, TheProtocolListHoldsEveryLineExactlyAsTheSystemSeesIt) {
    struct Case {
        std::string line;
        std::wstring wide;
    };
    // The first line has a fullwidth A, which a best-fit conversion to an ANSI code page would
    // turn into a plain A. The last line fits Windows-1252 and must come through just the same.
    const std::vector<Case> cases = {
        {"\t0001 - DONE:  Ａ.jpg -> A00001.jpg", L"\t0001 - DONE:  \uFF21.jpg -> A00001.jpg"},
        {"Čapek.jpg ł.jpg", L"\u010Capek.jpg \u0142.jpg"},
        {"写真.jpg Ωμέγα.jpg", L"\u5199\u771F.jpg \u03A9\u03BC\u03AD\u03B3\u03B1.jpg"},
        {"😀.jpg", L"\U0001F600.jpg"},  // a surrogate pair
        {"Größe: 5 €", L"Gr\u00F6\u00DFe: 5 \u20AC"},
    };
    DialogHarness dialog;
    dialog.Run([&](DialogHarness& d) {
        for (const Case& c : cases) {
            const int index = d.m_listProtocol.AddString(c.line);
            ASSERT_GE(index, 0);
            // Checked twice: as the control holds it, and as the list's own method gives it back.
            EXPECT_EQ(RawLine(d.m_listProtocol, index), c.wide);
            EXPECT_EQ(d.m_listProtocol.GetText(index), c.line);
        }
    });
}

TEST(UnicodeText, PathsTypedPastedOrSetRenameTheFilesThereAndLogAndTheProtocolNamesThemExactly) {
    // Into an empty field with the focus.
    struct Case {
        const char* how;
        std::function<void(DialogHarness&, int, const std::string&)> enter;
    };
    // Only the last way uses the id. Typing and pasting go to the field that has the focus, so the
    // focus must be set before enter is called.
    const Case cases[] = {
        {"typed", [](DialogHarness& d, int, const std::string& path) { d.Type(path); }},
        {"pasted", [](DialogHarness& d, int, const std::string& path) { d.Paste(path); }},
        {"set", [](DialogHarness& d, int id, const std::string& path) { d.SetText(id, path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A new folder for each way, since the run renames the files in it.
        TempFolder folder(kLeaf);
        // Each file holds its own old name, which later tells which file ended up under which new
        // name.
        for (const char* name : {"Ωμέγα.jpg", "😀.jpg", "Čapek.JPG", "notes.txt"}) folder.AddFile(name, name);

        // The lines the run must write, in the order the file system lists;
        // the name is derived from the path.
        const std::string name = kLeaf;
        const std::string log = folder.PathOf("Protokoll 📷.log");
        std::vector<std::string> expected = {"LOGFILE: " + log, "", "PATH: " + folder.Path(), "START: 00001", ""};
        std::vector<std::pair<std::string, std::string>> renamed;
        int n = 1;
        for (const std::string& old : folder.Listing()) {
            if (old == "notes.txt") continue;
            // The extension is kept from its dot on, in its own case: Čapek.JPG as number 2
            // becomes Łódź 写真00002.JPG.
            const std::string target = Format("%s%05d%s", name.c_str(), n, old.substr(old.rfind('.')).c_str());
            expected.push_back(Format("\t%04d - DONE:  %s -> %s", n, old.c_str(), target.c_str()));
            renamed.push_back({target, old});
            ++n;
        }
        // Three of the four files count, as notes.txt is not among those to be renamed.
        expected.insert(expected.end(), {"", "EXAMINED PATHS: 0", "RENAMABLE FILES: 3", "RENAMED FILES: 3"});

        DialogHarness dialog;
        std::wstring pathField, nameField, pathLine;
        std::vector<std::string> lines;
        std::string status;
        dialog.Run([&](DialogHarness& d) {
            d.SetText(IDC_START, "1");
            d.Click(IDC_LOGGING);
            // Emptied first, so that typing or pasting does not add to a path already there.
            d.SetText(IDC_LOGFILE, "");
            d.Focus(IDC_LOGFILE);
            c.enter(d, IDC_LOGFILE, log);
            d.Focus(IDC_PATH);
            c.enter(d, IDC_PATH, folder.Path());
            pathField = d.WideText(IDC_PATH);
            d.Focus(IDC_START);  // derives the name
            nameField = d.WideText(IDC_NAME);
            d.Click(IDOK);
            lines = d.ProtocolLines();
            if (lines.size() > 2) pathLine = RawLine(d.m_listProtocol, 2);
            status = d.Text(IDC_STATUS);
        });

        // Only the end is compared, since the folder lies in a temporary directory whose path
        // varies; the name field must match as a whole.
        EXPECT_TRUE(EndsWith(pathField, kWideLeaf)) << Narrow(pathField);
        EXPECT_EQ(nameField, kWideLeaf);
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(EndsWith(pathLine, kWideLeaf)) << Narrow(pathLine);
        EXPECT_EQ(status, texts::kStatusCompleted);
        EXPECT_TRUE(dialog.boxes.empty());
        for (const auto& [target, old] : renamed) EXPECT_EQ(folder.Read(target), old) << target;
        EXPECT_EQ(folder.Read("notes.txt"), "notes.txt");
        // The log, at its path, in Windows-1252 as it always was.
        const std::string written = folder.Read("Protokoll 📷.log");
        // Windows-1252 cannot hold the whole path, so the expected line goes through the same kind
        // of conversion before it is searched for.
        EXPECT_NE(written.find(ToWindows1252("PATH: " + folder.Path() + "\r\n")), std::string::npos) << written;
        // The log pads its numbers, unlike the protocol: %4d makes three blanks and a 3.
        EXPECT_NE(written.find(Format("RENAMED FILES:     %4d\r\n", 3)), std::string::npos) << written;
    }
}

TEST(UnicodeText, TheRunsGermanMessagesAndAPathOutsideTheCodePageShowInRealBoxesExactly) {
    struct Case {
        const char* path;
        std::wstring text;
    };
    const Case cases[] = {
        {"", L"Sie m\u00FCssen einen Pfad eingeben um die Dateien dort umbenennen zu k\u00F6nnen."},
        {"C:\\kadrix-missing\\Łódź 写真",
         L"Der Pfad \"C:\\kadrix-missing\\\u0141\u00F3d\u017A \u5199\u771F\" konnte nicht gefunden werden."},
    };
    for (const Case& c : cases) {
        DialogHarness dialog;
        dialog.realBoxes = true;
        std::wstring text, line;
        wchar_t caption[64] = {};
        dialog.Run([&](DialogHarness& d) {
            d.SetText(IDC_PATH, c.path);
            // The focus leaves the path before the name is set, because leaving it derives a name,
            // which Bild then replaces.
            d.Focus(IDC_NAME);
            d.SetText(IDC_NAME, "Bild");
            // Must exist before the click, which does not return until the real box has been
            // confirmed. The texts are read while the box is open, as they go with it.
            SelectionAnswerer answerer(d.m_hWnd, [&](HWND box) {
                text = SelectionAnswerer::WideMessageText(box);
                ::GetWindowTextW(box, caption, 64);
                SelectionAnswerer::Confirm(box);
            });
            d.Click(IDOK);
            EXPECT_EQ(answerer.Dialogs().size(), 1u);
            // The box's text is also the protocol's line.
            if (d.m_listProtocol.GetCount() > 0) line = RawLine(d.m_listProtocol, 0);
        });
        EXPECT_EQ(text, c.text);
        EXPECT_STREQ(caption, L"Kadro f\u00FCr Windows");
        EXPECT_EQ(line, c.text);
        ASSERT_EQ(dialog.boxes.size(), 1u);
        // The harness records a box that is really shown too, in UTF-8, so the text is widened for
        // the comparison.
        EXPECT_EQ(Widen(dialog.boxes[0].text), c.text);
    }
}
