/*
 * Builds the expression dialog: a line edit over a tree with a branch of report fields and a
 * branch of registered functions, a help label, and buttons. Each leaf row carries its insert text
 * under InsertRole and, for functions, its help under HelpRole. Selecting a row shows its help,
 * and a double click or the insert button puts the text at the cursor. After a call is inserted,
 * the line's event filter lets a typed closing bracket step over the one already there.
 */
#include "platform/reports/RMExprEditor.h"

#include "platform/reports/ReportExpr.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace qj::reports;

namespace {

// Per-row data slots: HelpRole follows InsertRole, so both sit above Qt::UserRole. Branch rows set
// neither, which makes inserting one do nothing and leaves its help empty.
enum Role { InsertRole = Qt::UserRole, HelpRole };

/// The call a function's syntax stands for: "RMBDx(<F>)" gives "RMBDX()", the cursor then
/// standing where the argument goes; a function without arguments is its name alone.
QString callText(const ReportFunctionEntry &e)
{
    const QString syntax = e.syntax().trimmed();
    // Only whether a '(' occurs matters, not where it is: a syntax such as "F(x, y)" yields "F()",
    // and one with no bracket yields "F".
    const qsizetype paren = syntax.indexOf(QLatin1Char('('));
    if (paren < 0)
        return e.name;
    return e.name + QStringLiteral("()");
}

} // namespace

TRMExprEditor::TRMExprEditor(const QString &expression, const QStringList &fields, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TRMExprEditor"));
    setWindowTitle(QStringLiteral("表达式"));
    auto *layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(expression, this);
    m_edit->setObjectName(QStringLiteral("EditExpression"));
    // The filter sees each key press on the line before the line handles it, which eventFilter
    // needs in order to swallow a closing bracket.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("FunctionList"));
    m_list->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("语法"), QStringLiteral("说明")});
    m_list->setRootIsDecorated(true);
    auto *fieldRoot = new QTreeWidgetItem(m_list, {QStringLiteral("字段")});
    for (const QString &f : fields) {
        auto *item = new QTreeWidgetItem(fieldRoot, {f});
        item->setData(0, InsertRole, f);
    }
    auto *functionRoot = new QTreeWidgetItem(m_list, {QStringLiteral("函数")});
    for (const ReportFunctionEntry &e : registeredReportFunctions()) {
        auto *item = new QTreeWidgetItem(functionRoot, {e.name, e.syntax(), e.help()});
        item->setData(0, InsertRole, callText(e));
        // Field rows get no help text, so selecting one clears the label; the vendor line is added
        // only when the entry names a vendor.
        item->setData(
            0, HelpRole,
            e.syntax() + QLatin1Char('\n') + e.help() +
                (e.vendor.isEmpty() ? QString() : QStringLiteral("\n(") + e.vendor + QLatin1Char(')')));
    }
    fieldRoot->setExpanded(true);
    functionRoot->setExpanded(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);

    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("HelpText"));
    m_help->setWordWrap(true);
    m_help->setMinimumHeight(48);
    layout->addWidget(m_help);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *insert = buttons->addButton(QStringLiteral("插入"), QDialogButtonBox::ActionRole);
    insert->setObjectName(QStringLiteral("BtnInsert"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(insert, &QPushButton::clicked, this, &TRMExprEditor::insertCurrent);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { insertCurrent(); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { showHelp(); });
    resize(720, 480);
}

QString TRMExprEditor::expression() const { return m_edit->text(); }

void TRMExprEditor::showHelp()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    m_help->setText(item ? item->data(0, HelpRole).toString() : QString());
}

void TRMExprEditor::insertCurrent()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    const QString text = item ? item->data(0, InsertRole).toString() : QString();
    if (text.isEmpty())
        return;
    m_edit->insert(text);
    // Any earlier call's bracket is forgotten, so only the latest insertion can be typed over.
    m_closeFromEnd = -1;
    // Inside the parentheses of the call, ready for its arguments.
    if (text.endsWith(QStringLiteral("()"))) {
        m_edit->setCursorPosition(m_edit->cursorPosition() - 1);
        // Worked through: with "A+" and the cursor at its end, inserting "F()" gives "A+F()" with
        // the cursor at 5; stepping back leaves it at 4, before the ')', and the count is 5 - 4 =
        // 1.
        m_closeFromEnd = m_edit->text().size() - m_edit->cursorPosition();
    }
    m_edit->setFocus();
}

bool TRMExprEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->text() == QLatin1String(")") && m_closeFromEnd >= 0) {
        // The cursor stands right before the bracket the inserted call brought along, and the
        // line's cursor all but hides it: the operator closing the call types over it, rather
        // than storing a second one.
        const QString line = m_edit->text();
        // Turns the count from the end back into an index: after typing "x" inside the call the
        // line is "A+F(x)", size 6, so at = 5, which is still the ')'.
        const qsizetype at = line.size() - m_closeFromEnd;
        if (!m_edit->hasSelectedText() && m_edit->cursorPosition() == at && at < line.size() &&
            line.at(at) == QLatin1Char(')')) {
            m_closeFromEnd = -1;
            m_edit->setCursorPosition(int(at + 1));
            // Returning true consumes the key press, so the line gets no second ')'; in every
            // other case the key reaches the line as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
