#include "platform/basic/Variant.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Form.h"
#include "platform/forms/QtUi.h"
#include "platform/forms/RichTextBox.h"
#include "platform/forms/ScreenQt.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(QtUiBoxes, MessageBoxButtonsIconDefaultAndTitle)
{
    struct Case {
        int buttons;
        QMessageBox::StandardButtons set;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton def;
    };
    const Case cases[] = {
        {mb::OKOnly, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {mb::YesNo + mb::Exclamation + mb::DefaultButton2, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Warning, QMessageBox::No},
        {mb::YesNoCancel + mb::Question + mb::DefaultButton3,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
         QMessageBox::Cancel},
        {mb::OKCancel + mb::Critical, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Critical,
         QMessageBox::Ok},
        {mb::RetryCancel + mb::Information, QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::Information, QMessageBox::Retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        auto box = BuildMessageBox("Save Data?", c.buttons, "");
        EXPECT_EQ(box->windowTitle(), "Dravik");  // no title of its own
        EXPECT_EQ(box->text(), "Save Data?");
        EXPECT_EQ(box->standardButtons(), c.set);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->defaultButton(), box->button(c.def));
    }
    EXPECT_EQ(BuildMessageBox("x", 0, "Invalid file name")->windowTitle(), "Invalid file name");
    EXPECT_EQ(MessageBoxAnswer(QMessageBox::No), mb::No);
    EXPECT_EQ(MessageBoxAnswer(QMessageBox::Yes), mb::Yes);
    auto input = BuildInputBox("Name?", "", "sim1");
    EXPECT_EQ(input->windowTitle(), "Dravik");
    EXPECT_EQ(input->textValue(), "sim1");
}

TEST(QtUiFileDialog, FiltersFolderNameAndResult)
{
    // "*.*" matches names without a dot too; an extension matches in either case.
    const std::vector<FileFilter> filters{{"DOS NVK Data (*.NVK)", "*.nvk"},
                                          {"All Files (*.*)", "*.*"}};
    EXPECT_EQ(QtNameFilters(filters),
              (QStringList{"DOS NVK Data (*.nvk *.NVK)", "All Files (*)"}));

    QTemporaryDir dir;
    FileDialogRequest req;
    req.save = true;
    req.title = "Save a Dravik plot as ...";
    req.filters = {{"Bitmap Files (*.bmp)", "*.bmp"}, {"Ascii Files (*.txt)", "*.txt"}};
    req.filterIndex = 2;
    req.folder = dir.path() + "/";
    req.fileName = "flow";
    req.confirmOverwrite = true;
    auto dlg = BuildFileDialog(req);
    EXPECT_EQ(dlg->windowTitle(), req.title);
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dlg->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dlg->selectedNameFilter(), "Ascii Files (*.txt *.TXT)");
    EXPECT_EQ(dlg->directory().absolutePath(), dir.path());
    EXPECT_TRUE(dlg->defaultSuffix().isEmpty());  // the program adds extensions itself

    const FileDialogResult r = ReadFileDialog(*dlg, req);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.path, dir.path() + "/flow");  // a full path, as typed
    EXPECT_FALSE(r.hasExtension);
    EXPECT_EQ(r.filterIndex, 2);
}

TEST(ScriptedFileDialog, AnswersFromTheScriptAndRecordsTheRequest)
{
    ScriptedUi ui;
    FileDialogRequest req;
    req.title = "Open a NVK database";
    req.folder = "/data/";
    ui.chooseFile("basin.mdb", 2).cancelFile();
    const FileDialogResult a = FileDialog(req);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.path, "/data/basin.mdb");
    EXPECT_TRUE(a.hasExtension);
    EXPECT_EQ(a.filterIndex, 2);
    EXPECT_FALSE(FileDialog(req).ok);
    EXPECT_THROW(FileDialog(req), UnscriptedPrompt);
    ASSERT_EQ(ui.fileDialogs().size(), 3u);
    EXPECT_EQ(ui.prompts()[0].kind, Prompt::Kind::FileDialog);
    EXPECT_EQ(ui.prompts()[0].title, "Open a NVK database");
}

// A window that counts its events and can unload and load itself from a handler.
class TestForm : public Form {
public:
    TestForm() : Form("frmTest", 7) {}
    QPushButton* button = nullptr;
    int loads = 0, unloads = 0;
    bool refuse = false;
    std::function<void()> click;

protected:
    void BuildControls(QDialog* w) override
    {
        button = new QPushButton("Go", w);
        On(button, &QPushButton::clicked, [this] { click(); });
    }
    void Form_Load() override { ++loads; }
    void Form_QueryUnload(bool& cancel, bool) override { cancel = refuse; }
    void Form_Unload(bool&) override { ++unloads; }
};

TEST(FormBase, LoadUnloadAndReloadFromItsOwnHandler)
{
    ScriptedUi ui;
    TestForm f;
    EXPECT_FALSE(f.Loaded());
    f.Show();
    EXPECT_EQ(f.loads, 1);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(Form::LoadedForms(), std::vector<Form*>{&f});

    // The handler unloads its own window and loads it again: a fresh window, both events.
    QPushButton* old = f.button;
    f.click = [&] {
        EXPECT_TRUE(f.Unload());
        f.Load();
    };
    old->click();
    EXPECT_EQ(f.unloads, 1);
    EXPECT_EQ(f.loads, 2);
    EXPECT_NE(f.button, old);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The close box is an unload that the form may refuse.
    f.Show();
    f.refuse = true;
    f.Window()->close();
    EXPECT_TRUE(f.Loaded());
    f.refuse = false;
    f.Window()->close();
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(f.unloads, 2);
    EXPECT_TRUE(Form::LoadedForms().empty());
    EXPECT_TRUE(ui.prompts().empty());
}

TEST(FormBase, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    ScriptedUi ui;
    TestForm f;
    f.Load();
    f.click = [] { throw VbError(13, "Type mismatch"); };
    f.button->click();
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(ui.prompts()[0].prompt, "Run-time error '13':\n\nType mismatch");
    EXPECT_EQ(ui.prompts()[0].buttons, mb::Critical);
    f.click = [] { throw std::out_of_range("index 40"); };
    f.button->click();
    EXPECT_EQ(ui.prompts()[1].prompt, "Run-time error '51':\n\nindex 40");
    EXPECT_TRUE(f.Loaded());
    f.Unload();
}

TEST(FormBase, GeometryInTwips)
{
    Screen::Reset();  // 15 twips a pixel
    TestForm f;
    f.Move(1500, 3000, 6000, 4500);
    EXPECT_EQ(f.Left(), 1500);
    EXPECT_EQ(f.Top(), 3000);
    EXPECT_EQ(f.Width(), 6000);
    EXPECT_EQ(f.Height(), 4500);
    EXPECT_EQ(f.Window()->geometry().width(), 400);
    Screen::SetTwipsPerPixel(12, 12);  // 120 dots an inch
    EXPECT_EQ(f.Width(), 4800);
    Screen::Reset();
    f.Unload();
}

TEST(MousePointer, DrivesTheOverrideCursor)
{
    Screen::Reset();
    InstallPointerCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Screen::SetMousePointer(mp::Hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen::SetMousePointer(mp::ArrowQuestion);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    Screen::SetMousePointer(mp::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // one override, taken off whole
    Screen::Reset();
}

TEST(RichText, SelectionAndColoursOnThePlainText)
{
    RichTextBox box;
    box.SetText("ab\r\ncd");
    EXPECT_EQ(box.Text(), "ab\ncd");  // a line break is one character
    box.SetSelStart(3);
    box.SetSelLength(2);
    EXPECT_EQ(box.SelText(), "cd");
    box.SetSelColor(RGB(255, 0, 0));
    EXPECT_EQ(box.SelColor(), 255);  // red is the low byte
    box.SetBackColor(RGB(0, 0, 255));
    EXPECT_EQ(box.BackColor(), 0xFF0000);
    box.SetHeightTwips(1500);
    EXPECT_EQ(box.HeightTwips(), 1500);
    EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// Every dialog the program opens belongs to the window that opened it (here a modal window
// over another one, not the first window), is shown in front of it and has the keyboard
// focus: the file dialog in its name box, so that typing goes there at once.
TEST(QtUiDialogs, ADialogBelongsToTheWindowThatOpensItAndHasTheFocus)
{
    Screen::Reset();
    TestForm main;
    main.Show();
    Form modal("frmModal", 0);
    QtUi qt(main.Window());  // the program's service knows only its first window
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* focusClass;
    };
    const Case cases[] = {
        {"message box", [&] { qt.MsgBox("Your print job may produce 3 or more pages.  Continue?", mb::YesNo, "Warning!"); },
         "QPushButton"},
        {"input box", [&] { qt.InputBox("Name?", "", "sim1"); }, "QLineEdit"},
        {"file dialog",
         [&] {
             FileDialogRequest r;
             r.save = true;
             r.title = "Print to a PDF file";
             r.filters = {{"PDF Files (*.pdf)", "*.pdf"}};
             qt.FileDialog(r);
         },
         "QLineEdit"},
        {"print dialog",
         [&] {
             PrintDialogRequest r;
             r.printers = {"laser", "PDF file"};
             r.printer = "laser";
             qt.PrintDialog(r);
         },
         nullptr},
        {"page set-up",
         [&] {
             PageSetupRequest r;
             r.printers = {"laser"};
             r.printer = "laser";
             qt.PageSetupDialog(r);
         },
         nullptr},
    };
    struct Seen {
        bool shown = false, ownedByModal = false, active = false, focusInside = false;
        QString focusClass, focusName;
    };
    std::vector<Seen> seen;
    // Looks at the dialog once it is up and active (a bounded number of event-loop turns),
    // then closes it.
    std::function<void(int)> look = [&](int turns) {
        QWidget* d = QApplication::activeModalWidget();
        if (d && d != modal.Window() && (QApplication::activeWindow() != d) && turns > 0) {
            QTimer::singleShot(0, [&, turns] { look(turns - 1); });
            return;
        }
        Seen s;
        if (d && d != modal.Window()) {
            s.shown = true;
            s.ownedByModal = d->parentWidget() == modal.Window();
            s.active = QApplication::activeWindow() == d;
            if (QWidget* f = QApplication::focusWidget()) {
                s.focusInside = d->isAncestorOf(f);
                s.focusClass = f->metaObject()->className();
                s.focusName = f->objectName();
                if (f->inherits("QPushButton"))
                    s.focusClass = "QPushButton";
                if (f->inherits("QLineEdit"))
                    s.focusClass = "QLineEdit";
            }
            static_cast<QDialog*>(d)->done(0);
        }
        seen.push_back(s);
    };
    QTimer::singleShot(0, [&] {
        for (const Case& c : cases) {
            QTimer::singleShot(0, [&] { look(100); });
            c.open();
        }
        modal.Hide();
    });
    modal.Show(true);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(seen[i].shown);
        EXPECT_TRUE(seen[i].ownedByModal);
        EXPECT_TRUE(seen[i].active);
        EXPECT_TRUE(seen[i].focusInside);
        if (cases[i].focusClass) {
            EXPECT_EQ(seen[i].focusClass, cases[i].focusClass);
        }
    }
    EXPECT_EQ(seen[2].focusName, "fileNameEdit");
    modal.Unload();
    main.Unload();
}

}  // namespace
}  // namespace dv
