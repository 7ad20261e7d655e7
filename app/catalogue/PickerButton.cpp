/*
 * Puts a "..." tool button beside a line edit in a dialog grid and ties it, along with F5 in the
 * edit, to a picker callback. PlaceButtonBeside takes the edit's cell out of the grid and puts
 * back a box that holds the edit and the button, so the caller keeps the same cell and span.
 * PickerKeys keeps one callback per edit, in a hash keyed by the edit object. add fills that hash,
 * and handleKey, called from the dialog's event filter, looks the watched object up in it, so an
 * edit answers F5 only after add. The two Pick...Into helpers run the publisher or class picker
 * and write the chosen code into the field.
 */
#include "app/catalogue/PickerButton.h"

#include "app/bases/uFindPublish.h"
#include "app/catalogue/uSortSet.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

QToolButton *PlaceButtonBeside(QGridLayout *grid, QLineEdit *edit, const QString &objectName,
                               const QString &hint)
{
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    // The position and span are read before removeWidget, because indexOf no longer finds the edit
    // once it is removed. The box goes back with the same values, so a field spanning two column
    // pairs keeps its width.
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(edit);
    auto *box = new QWidget(edit->parentWidget());
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    edit->setParent(box);
    auto *button = new QToolButton(box);
    button->setObjectName(objectName);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    // With NoFocus, Tab moves from field to field and skips the button, which is reached by the
    // mouse.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    grid->addWidget(box, row, column, rowSpan, columnSpan);
    // Changing a widget's parent hides it in Qt, so the edit has to be shown again inside the box.
    edit->show();
    return button;
}

void PickPublisherInto(qj::db::Connection &connection, QWidget *parent, QLineEdit *field)
{
    TFrmFindPublish finder(connection, parent);
    qj::ui::execDialog(finder);
    // An empty SelectedCode means the finder closed without a choice, and the field keeps its
    // text.
    if (!finder.SelectedCode.isEmpty())
        field->setText(finder.SelectedCode);
    field->setFocus();
}

void PickClassInto(qj::db::Connection &connection, QWidget *parent, QLineEdit *field)
{
    const ClassChoice choice = PickClass(connection, parent);
    if (choice.chosen())
        field->setText(choice.sortCode);
    field->setFocus();
}

QToolButton *PickerKeys::add(QGridLayout *grid, QLineEdit *edit, const QString &buttonName,
                             const QString &hint, const std::function<void()> &pick)
{
    edit->setToolTip(QStringLiteral("点击按钮或按F5键选择设定数据"));
    QToolButton *button = PlaceButtonBeside(grid, edit, buttonName, hint);
    // The key is the edit as a QObject, which is what handleKey receives as watched. Adding the
    // same edit again replaces its picker.
    m_pickers.insert(edit, pick);
    // The dialog pointer is copied into the lambda instead of capturing this. The dialog is also
    // the connection's context, so the connection ends with the dialog.
    QWidget *dialog = m_dialog;
    QObject::connect(button, &QToolButton::clicked, dialog, [dialog, pick] { qj::guarded(pick, dialog); });
    return button;
}

bool PickerKeys::handleKey(QObject *watched, QEvent *event) const
{
    // Any event other than an F5 press returns false, so the dialog's own filter carries on with
    // it.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F5)
        return false;
    const auto it = m_pickers.constFind(watched);
    if (it == m_pickers.cend())
        return false;
    qj::guarded(it.value(), m_dialog);
    return true;
}

bool LeftForAnotherField(const QWidget *dialog, const QEvent *focusOut)
{
    const auto reason = static_cast<const QFocusEvent *>(focusOut)->reason();
    // The checks are skipped in three cases: focus lost to another window (including a box the
    // dialog itself opened), to a popup such as a combo list, or while the dialog is not visible.
    return dialog->isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
