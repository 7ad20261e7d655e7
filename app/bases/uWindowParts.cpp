/*
 * Small helpers for building the shell's windows. They lay out labelled fields on a grid in which
 * every field takes a pair of columns: the label in column 2 × pair and the editor in the next
 * column. The two predicates are meant to be called from a form's event filter and only classify
 * events; the form itself moves the focus or runs its exit check.
 */
#include "uWindowParts.h"

#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

QToolButton *newToolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    // The hint is also given as a status tip, so a status bar can show it while the pointer hovers
    // over the button.
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void popUpToolMenu(QMenu *menu, QToolButton *button)
{
    const QPoint mouse = QCursor::pos();
    // The cursor position is tested inside the button's own rectangle. A click leaves it there,
    // while a keyboard press usually does not.
    const bool byMouse = button->rect().contains(button->mapFromGlobal(mouse));
    // When not opened by the mouse, the menu opens at the button's bottom-left corner.
    menu->popup(byMouse ? mouse : button->mapToGlobal(QPoint(0, button->height())));
}

QLabel *addFieldLabel(QGridLayout *grid, QWidget *panel, int row, int pair, const QString &text,
                      Qt::Alignment alignment)
{
    auto *label = new QLabel(text, panel);
    label->setAlignment(alignment);
    grid->addWidget(label, row, pair * 2);
    return label;
}

QLineEdit *addFieldEdit(QGridLayout *grid, QWidget *panel, int row, int pair, const QString &label,
                        const QString &objectName, int span)
{
    addFieldLabel(grid, panel, row, pair, label);
    auto *edit = new QLineEdit(panel);
    edit->setObjectName(objectName);
    // The edit spans span × 2 − 1 columns. For example, with pair 1 and span 2, the label goes in
    // column 2 and the edit covers columns 3 to 5, which includes the label slot of the next pair.
    grid->addWidget(edit, row, pair * 2 + 1, 1, span * 2 - 1);
    return edit;
}

QComboBox *addFieldCombo(QGridLayout *grid, QWidget *panel, int row, int pair, const QString &label,
                         const QString &objectName, bool editable, int span)
{
    addFieldLabel(grid, panel, row, pair, label);
    auto *combo = new QComboBox(panel);
    combo->setObjectName(objectName);
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(combo, row, pair * 2 + 1, 1, span * 2 - 1);
    return combo;
}

bool isEnterMovingOn(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!qj::ui::isEnterKey(key) || key->modifiers() != Qt::NoModifier)
        return false;
    auto *combo = qobject_cast<QComboBox *>(watched);
    // While a combo's popup list is open, Enter selects the item and does not move on.
    return !(combo && combo->view()->isVisible());
}

bool isFieldLeft(const QWidget *form, QEvent *event, const QWidget *exceptTo)
{
    if (event->type() != QEvent::FocusOut || !form->isVisible())
        return false;
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    // Focus lost to another window or to a popup does not count as leaving the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // The focus has already moved when the old field hears of it.
    return !exceptTo || QApplication::focusWidget() != exceptTo;
}
