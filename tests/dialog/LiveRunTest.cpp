/*
 * Runs the dialog's Scan over real files in temporary folders and checks what the window does
 * while the run goes, not just how it ends. PrepareScan fills in the fields, a WindowProbe watches
 * the window and fires an action once a sample meets its condition, and Enter in the path field
 * starts the run. The probe has to be started before that key and stopped after it. Lines, status
 * and focus are copied out inside the Run callback and compared afterwards with the folder, the
 * log file and the recorded boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "DialogTexts.h"
#include "Format.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "SelectionAnswerer.h"
#include "TempFolder.h"
#include "Texts.h"
#include "Win32Clock.h"
#include "Win32FileSystem.h"
#include "WindowProbe.h"
#include "resource.h"

namespace {

constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
// Marks a renamed file both in the protocol and in the log, so counting it gives the number of
// files done in either.
constexpr char kDone[] = " - DONE:  ";

// What a run disables.
const std::vector<int> kBusyControls = {
    IDOK, IDC_TEST, IDC_PATH, IDC_BROWSE_FOLDER, IDC_BROWSE_PATH, IDC_START, IDC_INIT_EACH_DIRECTORY,
    IDC_NAME, IDC_LOGGING, IDC_LOGFILE, IDC_BROWSE_LOGFILE, IDC_FILTER, IDC_RENAME_FOR_SURE, IDC_NO_ASK,
    IDC_CLOSE_AFTER_SCAN, IDC_SIMULATE, IDC_RECURSE, IDC_LIKE_DIRECTORY, IDC_ORDER,
};

// The names begin with "i" and the Scan's new names with "T", so the first letter tells which
// files were handled. The log, "_rename.log", counts as neither.
void AddImages(const TempFolder& folder, int count) {
    for (int i = 1; i <= count; ++i) folder.AddFile(Format("img%05d.jpg", i));
}

// Counts matches that do not overlap, since the search resumes behind the last one. The part must
// not be empty: the position would then never advance and the loop would not end.
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

int LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

int NamesStartingWith(const std::vector<std::string>& names, char first) {
    return static_cast<int>(
        std::count_if(names.begin(), names.end(), [&](const std::string& name) { return name[0] == first; }));
}

// Binary mode keeps the "\r\n" pairs that the log checks compare. A file that cannot be opened
// gives an empty string, which then fails the expected counts.
std::string ReadBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The size check comes first because the subtraction is unsigned and would wrap around for a text
// shorter than the end.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The status line of a Scan that goes: "Scanning... N files handled, in DIRECTORY".
bool ShowsProgress(const WindowProbe::Sample& sample) {
    // The added space keeps out a status that is the bare scanning text without a count.
    return StartsWith(sample.status, std::string(texts::kStatusScanning) + " ");
}

// A Scan of the folder under the name T from 1, logged, with the protocol
// shown, to be started by Enter in the path field.
void PrepareScan(DialogHarness& d, const TempFolder& folder, const std::string& logFile) {
    d.SetText(IDC_PATH, folder.Path());
    d.Focus(IDC_NAME);  // derives a name, which is replaced
    d.SetText(IDC_NAME, "T");
    d.SetText(IDC_START, "1");
    d.Click(IDC_LOGGING);
    d.SetText(IDC_LOGFILE, logFile);
    d.Click(IDC_PROTOCOL_TOGGLE);
    // Enter must come from the path field, and the first test expects the focus to be back there
    // after the run.
    d.Focus(IDC_PATH);
}

// Goes to the protocol list because a run leaves it enabled; it is not among kBusyControls.
// Posting returns at once, without waiting for the key to be handled.
void PostKey(HWND dialog, UINT key) { ::PostMessageA(::GetDlgItem(dialog, IDC_PROTOCOL), WM_KEYDOWN, key, 1); }

}  // namespace

TEST(LiveRun, AFewThousandFilesKeepTheWindowAnsweringAndEndAsAnUnbatchedRunEnds) {
    constexpr int kFiles = 2000;
    TempFolder folder("Urlaub");
    const std::string logFile = folder.PathOf("_rename.log");
    AddImages(folder, kFiles);

    // The same run over the same folder, each line passed on as it comes.
    RunSettings settings;
    // These values must match what PrepareScan types into the dialog, otherwise the two protocols
    // could not be equal.
    settings.m_strPath = folder.Path();
    settings.m_strName = "T";
    settings.m_nStart = 1;
    settings.m_bLogging = 1;
    settings.m_strLogFile = logFile;
    ScriptedHost host;
    Win32FileSystem fileSystem;
    Win32Clock clock;
    ScriptedRunScan(settings, host, fileSystem, clock);
    ASSERT_EQ(host.Status(), texts::kStatusCompleted);
    const std::vector<std::string> expected = host.Texts();
    // The last line marked as selected wins, as a list box with a single selection would end up;
    // -1 means none was marked.
    int expectedSelection = -1;
    for (std::size_t i = 0; i < host.lines.size(); ++i) {
        if (host.lines[i].selected) expectedSelection = static_cast<int>(i);
    }
    // The first run has renamed the images. Deleting what is listed and creating the images anew
    // gives the dialog's run the same input, so its lines can be compared one to one.
    for (const std::string& name : folder.Listing()) ::DeleteFileA(folder.PathOf(name).c_str());
    AddImages(folder, kFiles);

    DialogHarness dialog;
    std::vector<WindowProbe::Sample> samples;
    std::vector<std::string> lines;
    int selected = -1;
    std::string status;
    int focus = 0;
    std::vector<int> enabledAfter;
    dialog.Run([&](DialogHarness& d) {
        PrepareScan(d, folder, logFile);
        WindowProbe probe(d.m_hWnd, kBusyControls);
        // A second run asked for by the Scan button, the Test button and Enter.
        probe.When([](const WindowProbe::Sample& s) { return ShowsProgress(s) && s.lines > kFiles / 4; },
                   [](HWND dialog) {
            // WM_COMMAND goes straight to the dialog, past the disabled buttons, so the dialog
            // itself has to ignore the request. The timeout of 5 seconds per message keeps a hung
            // window from blocking the probe's action for good.
            DWORD_PTR result = 0;
            for (const int id : {IDOK, IDC_TEST}) {
                ::SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)), SMTO_NORMAL, 5000, &result);
            }
            PostKey(dialog, VK_RETURN);
        });
        probe.Start();
        d.PressKey(VK_RETURN);
        probe.Stop();
        samples = probe.Samples();
        lines = d.ProtocolLines();
        selected = d.m_listProtocol.GetCurSel();
        status = d.Text(IDC_STATUS);
        focus = d.FocusId();
        // Collected in the order of kBusyControls, so equality with that list below means that
        // every one of them is enabled again.
        for (const int id : kBusyControls) {
            if (::IsWindowEnabled(d.Item(id))) enabledAfter.push_back(id);
        }
    });

    const std::string progress = std::string(texts::kStatusScanning) + " ";
    std::vector<int> counts;
    int lastLines = 0;
    for (const WindowProbe::Sample& sample : samples) {
        ASSERT_TRUE(sample.answered) << "after " << sample.lines << " lines";
        EXPECT_GE(sample.lines, lastLines) << "the list only grows";
        lastLines = sample.lines;
        // Samples from before the first progress text or after the end say nothing about a run in
        // progress; only the checks above apply to them.
        if (!ShowsProgress(sample)) continue;
        // The directory is shortened to fit.
        EXPECT_NE(sample.status.find(" files handled, in "), std::string::npos) << sample.status;
        // std::stoi reads the digits right behind the prefix and stops at " files".
        EXPECT_LE(std::stoi(sample.status.substr(progress.size())), kFiles) << sample.status;
        // The selection can only be matched to a line count that stood still while the sample was
        // taken. If the list grew in between, the selected index may belong to a later line.
        if (sample.linesAfter == sample.lines) {
            EXPECT_EQ(sample.selected, sample.lines - 1) << "scrolled to the last";
        }
        EXPECT_EQ(std::count(sample.enabled.begin(), sample.enabled.end(), true), 0) << "after " << sample.lines;
        // Keeps a count only when it differs from the one before: samples with 500, 500 and 800
        // lines add 500 and 800. Three entries therefore mean that the list was seen at three
        // sizes.
        if (counts.empty() || counts.back() != sample.lines) counts.push_back(sample.lines);
    }
    EXPECT_GE(counts.size(), 3u) << "the list grows while the run goes";

    EXPECT_EQ(lines, expected);
    EXPECT_EQ(selected, expectedSelection);
    EXPECT_EQ(status, texts::kStatusCompleted);
    EXPECT_EQ(enabledAfter, kBusyControls);
    EXPECT_EQ(focus, IDC_PATH) << "back where it was";
    EXPECT_TRUE(dialog.boxes.empty());
    // One run: every file renamed once, one block in the log.
    const std::vector<std::string> names = folder.Listing();
    EXPECT_EQ(NamesStartingWith(names, 'T'), kFiles);
    EXPECT_TRUE(folder.Exists(Format("T%05d.jpg", kFiles)));
    const std::string log = ReadBytes(logFile);
    // A second run let through by the extra requests would show up as another START block.
    EXPECT_EQ(CountOf(log, "-------------------------------- START "), 1);
    EXPECT_EQ(CountOf(log, kDone), kFiles);
}

TEST(LiveRun, EscapeTheCloseBoxAndCloseAskWhetherToStopAndYesStopsAfterTheFileBeingHandled) {
    enum class Trigger { EscapeKey, CloseBox, CloseButton };
    struct Case {
        const char* what;
        Trigger trigger;
        int answer;
        bool closes;
    };
    // A Yes ends the run in all three ways, but only the Close button then closes the dialog too;
    // after Escape or the close box it stays open with the canceled status.
    const Case cases[] = {
        {"Escape, No", Trigger::EscapeKey, IDNO, false},
        {"Escape, Yes", Trigger::EscapeKey, IDYES, false},
        {"close box, Yes", Trigger::CloseBox, IDYES, false},
        {"&Close, No", Trigger::CloseButton, IDNO, false},
        {"&Close, Yes", Trigger::CloseButton, IDYES, true},
    };
    // Enough files that the question comes while the run goes.
    constexpr int kFiles = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("Stop");
        AddImages(folder, kFiles);
        const std::string logFile = folder.PathOf("_rename.log");
        DialogHarness dialog;
        dialog.answers = {c.answer};
        std::vector<std::string> lines;
        std::string status;
        bool open = false;
        const INT_PTR result = dialog.Run([&](DialogHarness& d) {
            PrepareScan(d, folder, logFile);
            WindowProbe probe(d.m_hWnd);
            probe.When(ShowsProgress, [&c](HWND dialog) {
                switch (c.trigger) {
                    case Trigger::EscapeKey:
                        PostKey(dialog, VK_ESCAPE);
                        break;
                    case Trigger::CloseBox:
                        ::PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                        break;
                    case Trigger::CloseButton:
                        ::PostMessageA(::GetDlgItem(dialog, IDC_CLOSE), BM_CLICK, 0, 0);
                        break;
                }
            });
            probe.Start();
            d.PressKey(VK_RETURN);
            probe.Stop();
            lines = d.ProtocolLines();
            status = d.Text(IDC_STATUS);
            open = d.IsOpen();
        });

        ASSERT_EQ(dialog.boxes.size(), 1u);
        const DialogHarness::Box& box = dialog.boxes[0];
        EXPECT_EQ(box.text, dialog_texts::kStopQuestion);
        EXPECT_EQ(box.caption, texts::kBoxTitle);
        EXPECT_EQ(box.type, kQuestion);
        const int done = LinesWith(lines, kDone);
        EXPECT_LT(box.protocolLines, 5 + kFiles) << "asked during the run";
        // The summary has four lines: an empty one and the three counts. A question asked at 300
        // lines thus leaves 304 after Yes, while one more file handled would make it 305.
        if (c.answer == IDYES) {
            // Nothing but the summary after the lines shown with the question.
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(box.protocolLines) + 4);
            EXPECT_GT(done, 0);
            EXPECT_LT(done, kFiles);
            EXPECT_EQ(status, texts::kStatusCanceled);
        } else {
            EXPECT_EQ(done, kFiles);
            EXPECT_EQ(status, texts::kStatusCompleted);
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), Format(texts::kRenamedFiles, done));
        EXPECT_EQ(open, !c.closes);
        EXPECT_EQ(result, c.closes ? IDCANCEL : DialogHarness::kLeftOpen);

        const std::vector<std::string> names = folder.Listing();
        // The files must agree with the protocol: 300 lines done leave 300 names with "T" and 500
        // with "i", so no file is lost or renamed without a line.
        EXPECT_EQ(NamesStartingWith(names, 'T'), done);
        EXPECT_EQ(NamesStartingWith(names, 'i'), kFiles - done);
        // The log ends as the log of a whole run ends.
        const std::string log = ReadBytes(logFile);
        EXPECT_EQ(CountOf(log, kDone), done);
        // The count is padded to four places, so 300 appears as " 300", and the END line has to
        // follow it directly.
        EXPECT_NE(log.find(Format("RENAMED FILES:     %4d\r\n-------------------------------- END ", done)),
                  std::string::npos);
        EXPECT_TRUE(EndsWith(log, " ----------\r\n\r\n"));
    }
}

TEST(LiveRun, TheStopQuestionIsAGermanBoxOwnedByTheWindowAndKeepingItFromInput) {
    TempFolder folder("Echt");
    AddImages(folder, 800);
    DialogHarness dialog;
    dialog.realBoxes = true;
    std::wstring text;
    wchar_t caption[64] = {};
    std::string status;
    HWND owner = nullptr, window = nullptr;
    // Starts as true so that the test fails if the box never comes and the callback never sets it.
    bool ownerEnabled = true;
    dialog.Run([&](DialogHarness& d) {
        window = d.m_hWnd;
        PrepareScan(d, folder, folder.PathOf("_rename.log"));
        // Has to be in place before the run starts, because the real box holds up the run until it
        // is answered. Text, caption and owner are read here, as they are gone with the box.
        SelectionAnswerer answerer(d.m_hWnd, [&](HWND box) {
            text = SelectionAnswerer::WideMessageText(box);
            ::GetWindowTextW(box, caption, 64);
            owner = ::GetWindow(box, GW_OWNER);
            ownerEnabled = ::IsWindowEnabled(owner) != 0;
            ::PostMessageA(box, WM_COMMAND, IDYES, 0);
        });
        WindowProbe probe(d.m_hWnd);
        probe.When(ShowsProgress, [](HWND dialog) { PostKey(dialog, VK_ESCAPE); });
        probe.Start();
        d.PressKey(VK_RETURN);
        probe.Stop();
        status = d.Text(IDC_STATUS);
    });
    // As the box holds them: ö is U+00F6, ü U+00FC.
    EXPECT_EQ(text, L"Der Durchlauf ist noch nicht beendet.\n\nM\u00F6chten Sie ihn nach der aktuellen Datei abbrechen?");
    EXPECT_STREQ(caption, L"Kadro f\u00FCr Windows");
    EXPECT_EQ(owner, window);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(status, texts::kStatusCanceled);
}

TEST(LiveRun, TheRunsOwnQuestionsShowTheProtocolAsFarAsItGot) {
    TempFolder folder("Oben");
    folder.AddFile("a.jpg");
    folder.AddFile("b.jpg");
    folder.AddDirectory("Unten");
    folder.AddFile("Unten\\c.jpg");
    DialogHarness dialog;
    dialog.answers = {IDYES, IDYES};
    dialog.Run([&](DialogHarness& d) {
        d.SetText(IDC_PATH, folder.Path());
        d.Focus(IDC_NAME);
        d.SetText(IDC_NAME, "T");
        // Scans without this click bring up no question; after it the run asks before the top
        // directory and again before "Unten".
        d.Click(IDC_NO_ASK);
        d.Click(IDC_RECURSE);
        d.Focus(IDC_PATH);
        d.PressKey(VK_RETURN);
    });
    ASSERT_EQ(dialog.boxes.size(), 2u);
    // The first question comes before the run has written a line.
    EXPECT_EQ(dialog.boxes[0].protocolLines, 0);
    EXPECT_NE(dialog.boxes[1].text.find(folder.PathOf("Unten")), std::string::npos);
    // The top directory's header and its two files.
    EXPECT_EQ(dialog.boxes[1].protocolLines, 6);
    // The number begins at 0 again in the subdirectory, although two files were renamed above it.
    EXPECT_TRUE(folder.Exists("Unten\\T00000.jpg"));
}
