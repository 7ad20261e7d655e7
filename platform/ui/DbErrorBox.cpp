#include "DbErrorBox.h"

#include "ProgramLog.h"
#include "Prompt.h"

#include <QApplication>

namespace qj::ui {

using qj::db::DbErrorKind;

QString dbErrorSentence(DbErrorKind kind)
{
    switch (kind) {
    case DbErrorKind::Locked:
    case DbErrorKind::Conflict:
        return QStringLiteral("数据库正被其他工作站使用，请稍后再试。");
    case DbErrorKind::Corrupt:
        return QStringLiteral("数据库已损坏，请先进行数据修复或从备份恢复。");
    case DbErrorKind::MissingTable:
        return QStringLiteral("数据库中缺少所需的表或字段，请检查数据连接或进行数据升级。");
    case DbErrorKind::DiskFull:
        return QStringLiteral("磁盘已满，数据未能写入，请腾出磁盘空间后再试。");
    case DbErrorKind::ReadOnly:
        return QStringLiteral("数据库文件或其所在文件夹只读，数据未能写入。");
    case DbErrorKind::NotFound:
        return QStringLiteral("找不到数据库文件，请重新设置数据连接。");
    case DbErrorKind::NotOurs:
        return QStringLiteral("该文件不是本系统的数据库，请重新设置数据连接。");
    case DbErrorKind::Unreadable:
        return QStringLiteral("无法读取数据库文件，请检查文件的访问权限。");
    case DbErrorKind::NotConnected:
        // A restart of the server or a failure of the network: nothing to set up again, the
        // next use of the database connects anew.
        return QStringLiteral("与数据库的连接已断开，再试一次即会重新连接。");
    case DbErrorKind::Unreachable:
        // Connecting anew failed: trying again at once fails the same way.
        return QStringLiteral("无法连接数据库服务器，请在服务器恢复后再试。");
    case DbErrorKind::Restored:
        // Another workstation's "数据恢复" while this one was cut off: what it shows and what it
        // had not saved belong to the data before, and only a new start reads the data anew.
        return QStringLiteral("本机与服务器断开期间，数据库已从备份恢复，本机未存盘的数据没有保存。\n"
                              "请退出本系统，重新进入后再录入这些数据。");
    case DbErrorKind::Other:
        break;
    }
    return QStringLiteral("数据库操作失败。");
}

QString dbErrorText(const qj::db::DbError &error)
{
    const QString sentence = dbErrorSentence(error.kind());
    const QString detail = error.message().trimmed();
    // The words of a lost or failed connection are the server's or the network's ("server closed
    // the connection unexpectedly", "Connection refused"), and those of a database another
    // workstation holds the engine's ("database is locked", "deadlock detected"): in English,
    // they tell the operator nothing the sentence does not. The log keeps them.
    switch (error.kind()) {
    case qj::db::DbErrorKind::NotConnected:
    case qj::db::DbErrorKind::Unreachable:
    case qj::db::DbErrorKind::Locked:
    case qj::db::DbErrorKind::Conflict:
    case qj::db::DbErrorKind::Restored:
        return sentence;
    default:
        break;
    }
    if (detail.isEmpty() || detail == sentence)
        return sentence;
    return sentence + QStringLiteral("\n(") + detail + QLatin1Char(')');
}

QString boxTextForHandledError(const QString &text)
{
    const qj::db::DbError *e = handledDbError();
    if (!e || e->kind() != DbErrorKind::Restored)
        return text;
    const QString sentence = dbErrorSentence(e->kind());
    return text.contains(sentence) ? text : text + QStringLiteral("\n\n") + sentence;
}

namespace {
/// The error being handled that a window wrote to the log itself before telling the operator:
/// the box shown for it then writes nothing more. Held, so that no later error can take its
/// place in memory and pass for it.
std::exception_ptr g_loggedByWindow;
} // namespace

void logDbError(const qj::db::DbError &error)
{
    if (handledDbError() == &error)
        g_loggedByWindow = std::current_exception();
    writeLog(QStringLiteral("数据库错误: ") + error.logText());
}

const qj::db::DbError *handledDbError()
{
    const std::exception_ptr handled = std::current_exception();
    if (!handled)
        return nullptr;
    try {
        std::rethrow_exception(handled);
    } catch (const qj::db::DbError &e) {
        return &e; // the object lives while its handler runs
    } catch (...) {
    }
    return nullptr;
}

void logHandledDbError(const QString &shown)
{
    const qj::db::DbError *e = handledDbError();
    if (!e || (g_loggedByWindow && std::current_exception() == g_loggedByWindow))
        return;
    writeLog(QStringLiteral("数据库错误: ") + e->logText() + QStringLiteral(" — 提示: ") + shown);
}

void showDbError(const qj::db::DbError &error, QWidget *parent)
{
    // The box logs the error whose handler shows it; any other is logged here.
    if (handledDbError() != &error)
        writeLog(QStringLiteral("数据库错误: ") + error.logText());
    message(parent, QApplication::applicationName(), dbErrorText(error), PromptIcon::Error);
}

} // namespace qj::ui
