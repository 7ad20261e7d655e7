#include "app/catalogue/PickerButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

QToolButton *PlaceButtonBeside(QGridLayout *grid, QLineEdit *edit, const QString &objectName, const QString &hint)
{
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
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
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    grid->addWidget(box, row, column, rowSpan, columnSpan);
    edit->show();
    return button;
}
