#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
