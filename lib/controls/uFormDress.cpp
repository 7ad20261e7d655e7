#include "uFormDress.h"

#include "XJColors.h"
#include "uXJGB2BIG.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace qj::controls {

int LanguageMode = 0;

namespace {
const TXJDressSettings *g_settings = nullptr;

void dressLabel(QLabel &label, const TXJDressContext &context)
{
    label.setText(context.translate(label.text()));
    if (!context.settings)
        return;
    QPalette pal = label.palette();
    if (label.autoFillBackground() && IsColourMarker(pal.color(label.backgroundRole()))) {
        pal.setColor(label.backgroundRole(), context.settings->LabelColor);
        label.setPalette(pal);
    }
}

/// Applies the first matching generic rule to one object; false when none matched.
bool dressObject(QObject &object, const TXJDressContext &context)
{
    if (auto *label = qobject_cast<QLabel *>(&object)) {
        dressLabel(*label, context);
        return true;
    }
    if (auto *action = qobject_cast<QAction *>(&object)) {
        // A menu's own action carries the menu's title, which the menu's rule translates.
        const auto *menu = qobject_cast<QMenu *>(action->parent());
        if (!menu || menu->menuAction() != action)
            action->setText(context.translate(action->text()));
        return true;
    }
    if (auto *menu = qobject_cast<QMenu *>(&object)) {
        menu->setTitle(context.translate(menu->title()));
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(&object)) {
        button->setText(context.translate(button->text()));
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(&object)) {
        group->setTitle(context.translate(group->title()));
        return true;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(&object)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, context.translate(tabs->tabText(i)));
        return true;
    }
    return false;
}
/// Dresses the children of an object, depth-first in creation order (the nearest thing Qt has to
/// the form's component list). A control that dresses itself is not entered: its inner parts
/// are its own business, and translating a caption twice would garble it.
void dressChildren(QObject &parent, const TXJDressContext &context)
{
    for (QObject *child : parent.children()) {
        if (auto *own = dynamic_cast<IXJDressable *>(child)) {
            own->DressControl(context);
            continue;
        }
        dressObject(*child, context);
        dressChildren(*child, context);
    }
}
} // namespace

QString TranslateCaption(const QString &text)
{
    return LanguageMode == 3 ? ConvertCaptionToBig5(text) : text;
}

QString ConvertCaptionToBig5(const QString &text) { return GbToBig5Text(TXJGB2BIG::shared(), text); }

QString TXJLanguageMemory::Apply(const QString &caption)
{
    if (LanguageMode == m_mode)
        return caption;
    m_mode = LanguageMode;
    return m_mode == 2 ? ConvertCaptionToBig5(caption) : caption;
}

const TXJDressSettings *DressSettings() { return g_settings; }

void SetDressSettings(const TXJDressSettings *settings) { g_settings = settings; }

void DressForm(QWidget &form)
{
    TXJDressContext context;
    context.settings = g_settings;
    form.setWindowTitle(context.translate(form.windowTitle()));
    dressChildren(form, context);
}

} // namespace qj::controls
