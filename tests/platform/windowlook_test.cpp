// What every window shares of its look and keys: the control with the focus carries a mark however
// the focus came (set by the window, not only by Tab), a disabled caption stays legible on the
// entry windows' blue, and an Alt letter that nothing answers types nothing into a box of a modal
// window.

#include "platform/ui/entrystyle.h"
#include "platform/ui/form.h"
#include "platform/ui/formhost.h"

#include <QtTest>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The relative luminance of a colour, as the contrast of text is measured.
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The pixels of the focus mark's colour in what the widget shows.
int markPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == ui::focusMarkColour())
                ++count;
        }
    }
    return count;
}

// A window that gives `focused` the focus in its load routine, before it is on view, as entry
// windows put the clerk in their first box.
class FocusingForm final : public ui::Form {
public:
    QWidget *focused = nullptr;
    void formLoad() override
    {
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

class WindowLookTest : public QObject {
    Q_OBJECT

private slots:
    // Each control given the focus by the window (no Tab pressed in it) shows the mark; without the
    // focus it shows none.
    //
    // Opened as the program opens its inner windows (through the form host), a window that gives the
    // control the focus while it loads, before it is on view, shows it with the focus and the mark:
    // a window that opens with nothing focused (typing goes nowhere) fails here.
    void focusMarkWithoutTab_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focusedByTheWindow");
        QTest::newRow("check box") << "check" << false;
        QTest::newRow("tab bar") << "tabs" << false;
        QTest::newRow("grid's current cell") << "grid" << false;
        QTest::newRow("empty grid") << "empty" << false;
        QTest::newRow("check box focused as the window loads") << "check" << true;
        QTest::newRow("grid focused as the window loads") << "grid" << true;
    }
    void focusMarkWithoutTab()
    {
        QFETCH(QString, control);
        QFETCH(bool, focusedByTheWindow);
        QMdiArea area;
        ui::FormHost host(&area);
        auto *form = new FocusingForm;
        QDialog dialog;
        QWidget &window = focusedByTheWindow ? static_cast<QWidget &>(*form) : dialog;
        if (!focusedByTheWindow)
            delete form;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit;
        layout->addWidget(other);
        QWidget *marked = nullptr;
        if (control == u"check") {
            marked = new QCheckBox(QStringLiteral("Active"));
        } else if (control == u"tabs") {
            auto *tabs = new QTabBar;
            tabs->addTab(QStringLiteral("General"));
            tabs->addTab(QStringLiteral("Payroll Setup"));
            marked = tabs;
        } else {
            auto *grid = new QTableWidget(control == u"grid" ? 3 : 0, 2);
            for (int r = 0; r < grid->rowCount(); ++r) {
                for (int c = 0; c < 2; ++c)
                    grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("15,000.00")));
            }
            if (grid->rowCount() > 0)
                grid->setCurrentCell(1, 1, QItemSelectionModel::NoUpdate);
            marked = grid;
        }
        layout->addWidget(marked);
        if (focusedByTheWindow) {
            form->focused = marked;
            host.registerForm(QStringLiteral("frmFocusing"), ui::FormKind::MdiChild, [form] { return form; });
            area.resize(800, 600);
            area.show();
            QVERIFY(QTest::qWaitForWindowActive(&area));
            QVERIFY(host.show(QStringLiteral("frmFocusing")));
            QTRY_VERIFY2(marked->hasFocus(), qPrintable(QApplication::focusWidget()
                                                            ? QApplication::focusWidget()->metaObject()->className()
                                                            : "nothing has the focus"));
            QVERIFY2(markPixels(marked) > 0, qPrintable(control));
            return;
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(markPixels(marked), 0);
        marked->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(marked->hasFocus());
        QVERIFY2(markPixels(marked) > 0, qPrintable(control));
    }

    // A disabled caption on the entry windows' blue and on the window's own background, and the text
    // of a disabled box (a Title shown for reading only), read with the contrast that text needs
    // (4.5 to 1).
    void disabledTextLegible_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("caption on the entry blue") << "blue";
        QTest::newRow("caption on the window") << "window";
        QTest::newRow("a disabled box's text") << "box";
    }
    void disabledTextLegible()
    {
        QFETCH(QString, kind);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *shown = nullptr;
        if (kind == u"box") {
            shown = new QLineEdit(QStringLiteral("205 - Subsistence Allowance"));
        } else {
            auto *caption = new QLabel(QStringLiteral("Amount w/ Interest"));
            if (kind == u"blue") {
                caption->setAutoFillBackground(true);
                caption->setStyleSheet(QStringLiteral("background: rgb(164,191,242);"));
            }
            shown = caption;
        }
        shown->setMinimumWidth(300);
        layout->addWidget(shown);
        window.setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = shown->grab().toImage();
        // The ground right of the text, inside any frame.
        const QColor ground = image.pixelColor(image.width() - 6, image.height() / 2);
        QColor darkest = ground;
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() / 2; ++x) {
                if (luminance(image.pixelColor(x, y)) < luminance(darkest))
                    darkest = image.pixelColor(x, y);
            }
        }
        QVERIFY2(contrast(darkest, ground) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(darkest.name(), ground.name()).arg(contrast(darkest, ground))));
    }

    // In a modal window the main window's menu is out of reach: an Alt letter that no button of the
    // window answers reaches the box as nothing, not as the letter. Letters without Alt type as ever.
    void altLetterTypesNothingInAModalBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << "12";
        QTest::newRow("Alt+Shift+S") << int(Qt::Key_S) << int(Qt::AltModifier | Qt::ShiftModifier) << "12";
        QTest::newRow("Alt+7") << int(Qt::Key_7) << int(Qt::AltModifier) << "12";
        QTest::newRow("F") << int(Qt::Key_F) << int(Qt::NoModifier) << "12f";
    }
    void altLetterTypesNothingInAModalBox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        ui::installAccessKeys();
        QDialog box;
        auto *layout = new QVBoxLayout(&box);
        auto *months = new QLineEdit(QStringLiteral("12"));
        layout->addWidget(months);
        layout->addWidget(new QPushButton(QStringLiteral("&Proceed")));
        box.open();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        months->setFocus();
        months->end(false);
        QTRY_VERIFY(months->hasFocus());
        QTest::keyClick(months, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(months->text(), text);
    }
};

int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::applyProgramStyle();
    WindowLookTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "windowlook_test.moc"
