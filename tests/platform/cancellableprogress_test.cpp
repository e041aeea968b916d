#include "platform/ui/cancellableprogress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace {

QProgressDialog *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmCancellableProgress"))
            return qobject_cast<QProgressDialog *>(w);
    }
    return nullptr;
}

} // namespace

class CancellableProgressTest : public QObject {
    Q_OBJECT

private slots:
    // The Cancel button and Esc only ask the work to stop: the window stays on view, saying so,
    // until the work has come to its next employee and ends.
    void cancelAsksTheWorkToStop_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelAsksTheWorkToStop()
    {
        QFETCH(bool, byEscape);
        ui::CancellableProgress progress(nullptr, QStringLiteral("Processing longevity pay"), 3);
        QVERIFY(!progress.next());
        QProgressDialog *window = progressWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());

        if (byEscape) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            auto *button = window->findChild<QPushButton *>();
            QVERIFY(button);
            button->click();
        }
        QVERIFY(window->isVisible());
        QCOMPARE(window->labelText(), QStringLiteral("Processing longevity pay\nCancelling..."));
        QVERIFY(progress.next());
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(CancellableProgressTest)
#include "cancellableprogress_test.moc"
