/*
 * Holds back Qt's messages while the application object is made and replays them in order
 * afterwards. The constructor installs Hold, which queues messages or, on a fatal one, prints a
 * single line and exits. Qt takes a plain function as handler, so the state sits in file-level
 * variables and only one DisplayNeeded may live at a time.
 */
#include "display_needed.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace tembrix {

namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
};

const char* program = "";
QtMessageHandler before = nullptr;
std::vector<HeldMessage> held;

QString WhichDisplay() {
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const QByteArray value = qgetenv(name); !value.isEmpty())
            return QString("%1 is %2").arg(name, QString::fromLocal8Bit(value));
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

void Hold(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, text});
        return;
    }
    std::fprintf(stderr, "%s: it needs a display, and none could be opened (%s); tembrix converts without one\n",
                 program, qPrintable(WhichDisplay()));
    // _Exit need not flush streams, and runs no destructors or atexit handlers.
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

DisplayNeeded::DisplayNeeded(const char* name) {
    program = name;
    before = qInstallMessageHandler(Hold);
}

DisplayNeeded::~DisplayNeeded() {
    // Must precede the replay: otherwise each message would come back into Hold and grow the list
    // being walked.
    qInstallMessageHandler(before);
    for (const HeldMessage& message : held) {
        switch (message.type) {
        case QtDebugMsg: qDebug("%s", qPrintable(message.text)); break;
        case QtInfoMsg: qInfo("%s", qPrintable(message.text)); break;
        case QtWarningMsg: qWarning("%s", qPrintable(message.text)); break;
        case QtCriticalMsg: qCritical("%s", qPrintable(message.text)); break;
        case QtFatalMsg: break;
        }
    }
    held.clear();
}

} // namespace tembrix
