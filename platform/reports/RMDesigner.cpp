/*
 * A dialog for editing a report's layout. It works on its own template, m_template, taken from the
 * report at construction and handed back to the report only by a successful save. buildUi lays out
 * a band list, a property form and a DesignCanvas. The selection is the pair m_band, m_object,
 * where -1 means none, so the form edits the page, one band or one object. Edits go one way: a
 * form widget fires applyProperties, which writes into m_template and calls templateChanged; that
 * marks the window modified, lays out the canvas and band list again when structure changed, and
 * refills the form. m_updating is raised while code fills the list or the form itself, so the
 * signals this sets off are not written back.
 */
#include "platform/reports/RMDesigner.h"

#include "platform/reports/RMExprEditor.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportPage.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace qj::reports;

namespace {
// Spin box for a length in millimetres: one decimal, half-millimetre steps, from -max to max.
// Negative values are accepted here; applyProperties clamps the ones that need a floor.
QDoubleSpinBox *mmBox(QWidget *parent, double max = 1000)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setDecimals(1);
    b->setRange(-max, max);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" mm"));
    return b;
}

/// Whether each span has its own band of the kind (page header, page footer and summary are
/// shared by all spans).
bool bandHasSpan(BandKind kind)
{
    return kind != BandKind::PageHeader && kind != BandKind::PageFooter && kind != BandKind::Summary;
}
} // namespace

TRMDesigner::TRMDesigner(TRMReport *report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_template(report->reportTemplate())
    , m_path(report->fileName())
{
    setObjectName(QStringLiteral("RMDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    if (!report->isLoaded()) {
        // A missing template: start a new one in the file the window asked for.
        m_template = ReportTemplate();
        // A new template gets a page header and a master data band, so there is a band to select
        // and to put objects on.
        m_template.ensureBand(BandKind::PageHeader);
        m_template.ensureBand(BandKind::MasterData);
    }
    buildUi();
    resize(1180, 780);
    if (!m_template.bands.empty())
        select(0, -1);
    // Also sets the window title for the first time, from m_path.
    setModified(false);
}

TRMDesigner::~TRMDesigner() = default;

void TRMDesigner::buildUi()
{
    auto *menu = new QMenuBar(this);
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QMenu *fileMenu = menu->addMenu(QStringLiteral("文件(&F)"));
    QAction *saveAct = fileMenu->addAction(QStringLiteral("保存(&S)"), this, [this] { save(); });
    saveAct->setShortcut(QKeySequence::Save);
    QAction *saveAsAct = fileMenu->addAction(QStringLiteral("另存为(&A)..."), this, [this] { saveAs(); });
    QAction *previewAct = fileMenu->addAction(QStringLiteral("预览(&V)"), this, [this] { preview(); });
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("退出(&X)"), this, &TRMDesigner::reject);

    QMenu *insertMenu = menu->addMenu(QStringLiteral("插入(&I)"));
    QList<QAction *> insertActions;
    for (ObjectKind kind : {ObjectKind::Text, ObjectKind::Field, ObjectKind::Line, ObjectKind::Rect,
                            ObjectKind::Picture, ObjectKind::Barcode, ObjectKind::Expression}) {
        // Choosing a kind only arms m_tool and says so in the status line; no object is added
        // here.
        QAction *a = insertMenu->addAction(objectKindCaption(kind), this, [this, kind] {
            m_tool = kind;
            m_status->setText(QStringLiteral("在栏目中点击放置%1 (Esc 取消)").arg(objectKindCaption(kind)));
        });
        // The object name is "Add" followed by the kind's name, e.g. "AddText", so each action can
        // be found by name.
        a->setObjectName(QStringLiteral("Add") + objectKindName(kind));
        insertActions << a;
    }
    QMenu *editMenu = menu->addMenu(QStringLiteral("编辑(&E)"));
    QAction *deleteAct = editMenu->addAction(QStringLiteral("删除(&D)"), this, [this] { deleteSelected(); });
    QAction *fontAct = editMenu->addAction(QStringLiteral("字体(&F)..."), this, [this] { chooseFont(); });
    deleteAct->setShortcut(QKeySequence::Delete);

    toolbar->addAction(saveAct);
    toolbar->addAction(saveAsAct);
    toolbar->addSeparator();
    for (QAction *a : insertActions)
        toolbar->addAction(a);
    toolbar->addSeparator();
    toolbar->addAction(deleteAct);
    toolbar->addAction(fontAct);
    toolbar->addSeparator();
    toolbar->addAction(previewAct);
    toolbar->addSeparator();
    // The items end in '%'; readers chop that sign off and divide by 100, so "150%" becomes a zoom
    // of 1.5.
    m_zoom = new QComboBox(toolbar);
    for (const char *z : {"100%", "150%", "200%"})
        m_zoom->addItem(QString::fromLatin1(z));
    // A landscape list fits the screen at 100%; cards and portrait pages read better larger.
    m_zoom->setCurrentText(m_template.page.width > 220 ? QStringLiteral("100%") : QStringLiteral("150%"));
    toolbar->addWidget(new QLabel(QStringLiteral(" 缩放: "), toolbar));
    toolbar->addWidget(m_zoom);

    // Left: bands, then the properties of the selection.
    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(4, 4, 4, 4);
    auto *bandsBox = new QGroupBox(QStringLiteral("栏目"), side);
    auto *bandsLayout = new QVBoxLayout(bandsBox);
    m_bandList = new QListWidget(bandsBox);
    m_bandList->setObjectName(QStringLiteral("LstBands"));
    m_bandList->setMaximumHeight(110);
    bandsLayout->addWidget(m_bandList);
    auto *bandButtons = new QHBoxLayout;
    m_bandKind = new QComboBox(bandsBox);
    // Each item carries its BandKind as int data, which the 添加 button reads back.
    for (BandKind k : allBandKinds())
        m_bandKind->addItem(bandKindCaption(k), int(k));
    m_bandKind->setObjectName(QStringLiteral("CmbBandKind"));
    auto *addBandButton = new QPushButton(QStringLiteral("添加"), bandsBox);
    addBandButton->setObjectName(QStringLiteral("BtnAddBand"));
    auto *delBand = new QPushButton(QStringLiteral("删除"), bandsBox);
    delBand->setObjectName(QStringLiteral("BtnDeleteBand"));
    bandButtons->addWidget(m_bandKind, 1);
    bandButtons->addWidget(addBandButton);
    bandButtons->addWidget(delBand);
    bandsLayout->addLayout(bandButtons);
    sideLayout->addWidget(bandsBox);

    auto *propBox = new QGroupBox(QStringLiteral("属性"), side);
    propBox->setObjectName(QStringLiteral("GrpProperties"));
    m_form = new QFormLayout(propBox);
    m_form->setLabelAlignment(Qt::AlignRight);
    m_kindLabel = new QLabel(propBox);
    m_form->addRow(QStringLiteral("对象:"), m_kindLabel);
    m_title = new QLineEdit(propBox);
    m_form->addRow(QStringLiteral("标题:"), m_title);
    m_pageW = mmBox(propBox);
    m_form->addRow(QStringLiteral("纸宽:"), m_pageW);
    m_pageH = mmBox(propBox);
    m_form->addRow(QStringLiteral("纸高:"), m_pageH);
    m_marginL = mmBox(propBox);
    m_form->addRow(QStringLiteral("左边距:"), m_marginL);
    m_marginT = mmBox(propBox);
    m_form->addRow(QStringLiteral("上边距:"), m_marginT);
    m_marginR = mmBox(propBox);
    m_form->addRow(QStringLiteral("右边距:"), m_marginR);
    m_marginB = mmBox(propBox);
    m_form->addRow(QStringLiteral("下边距:"), m_marginB);
    m_rowsPerPage = new QSpinBox(propBox);
    m_rowsPerPage->setObjectName(QStringLiteral("SpinRowsPerPage"));
    m_rowsPerPage->setRange(0, 500);
    // At the minimum, 0, the box shows 不限 instead of a number.
    m_rowsPerPage->setSpecialValueText(QStringLiteral("不限"));
    m_form->addRow(QStringLiteral("每页行数:"), m_rowsPerPage);
    m_bandH = mmBox(propBox);
    m_form->addRow(QStringLiteral("栏高:"), m_bandH);
    m_span = new QSpinBox(propBox);
    m_span->setObjectName(QStringLiteral("SpinSpan"));
    // Spans are stored from 0 but shown from 1: a band with span 0 reads 第1拼页. Both
    // refreshProperties and applyProperties convert by one.
    m_span->setRange(1, 20);
    m_span->setPrefix(QStringLiteral("第"));
    m_span->setSuffix(QStringLiteral("拼页"));
    m_form->addRow(QStringLiteral("拼页:"), m_span);
    m_groupExpr = new QLineEdit(propBox);
    m_groupExpr->setObjectName(QStringLiteral("EditGroupExpr"));
    m_form->addRow(QStringLiteral("分组表达式:"), m_groupExpr);
    m_groupExprButton = new QPushButton(QStringLiteral("函数..."), propBox);
    m_groupExprButton->setObjectName(QStringLiteral("BtnGroupExpr"));
    m_form->addRow(QString(), m_groupExprButton);
    m_columns = new QSpinBox(propBox);
    m_columns->setRange(1, 20);
    m_form->addRow(QStringLiteral("列数:"), m_columns);
    m_columnW = mmBox(propBox);
    m_form->addRow(QStringLiteral("列宽(0均分):"), m_columnW);
    m_columnGap = mmBox(propBox);
    m_form->addRow(QStringLiteral("列间距:"), m_columnGap);
    m_x = mmBox(propBox);
    m_form->addRow(QStringLiteral("左:"), m_x);
    m_y = mmBox(propBox);
    m_form->addRow(QStringLiteral("上:"), m_y);
    m_w = mmBox(propBox);
    m_form->addRow(QStringLiteral("宽:"), m_w);
    m_h = mmBox(propBox);
    m_form->addRow(QStringLiteral("高:"), m_h);
    m_text = new QLineEdit(propBox);
    m_text->setObjectName(QStringLiteral("EditText"));
    m_form->addRow(QStringLiteral("文本:"), m_text);
    m_exprButton = new QPushButton(QStringLiteral("函数..."), propBox);
    m_exprButton->setObjectName(QStringLiteral("BtnExpression"));
    m_form->addRow(QString(), m_exprButton);
    m_field = new QComboBox(propBox);
    m_field->setObjectName(QStringLiteral("CmbField"));
    m_field->setEditable(true);
    // The empty first item lets a field be cleared. The box is editable, so a name missing from
    // the data set can still be typed.
    m_field->addItem(QString());
    m_field->addItems(fieldNames());
    m_form->addRow(QStringLiteral("字段:"), m_field);
    m_format = new QLineEdit(propBox);
    m_format->setPlaceholderText(QStringLiteral("0.00 或 yyyy-MM-dd"));
    m_form->addRow(QStringLiteral("格式:"), m_format);
    m_align = new QComboBox(propBox);
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_form->addRow(QStringLiteral("对齐:"), m_align);
    m_frame = new QCheckBox(QStringLiteral("框线"), propBox);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), propBox);
    auto *checks = new QWidget(propBox);
    auto *checksLayout = new QHBoxLayout(checks);
    checksLayout->setContentsMargins(0, 0, 0, 0);
    checksLayout->addWidget(m_frame);
    checksLayout->addWidget(m_wrap);
    m_form->addRow(QString(), checks);
    // Pen width: up to 10 mm either way, two decimals, steps of 0.1.
    m_pen = mmBox(propBox, 10);
    m_pen->setDecimals(2);
    m_pen->setSingleStep(0.1);
    m_form->addRow(QStringLiteral("线宽:"), m_pen);
    m_symbology = new QComboBox(propBox);
    m_symbology->setEditable(true);
    m_symbology->addItems(barcodeSymbologyNames());
    m_form->addRow(QStringLiteral("条码类型:"), m_symbology);
    m_showText = new QCheckBox(QStringLiteral("显示条码文字"), propBox);
    m_form->addRow(QString(), m_showText);
    m_picture = new QPushButton(QStringLiteral("选择图片..."), propBox);
    m_form->addRow(QStringLiteral("图片:"), m_picture);
    m_font = new QPushButton(propBox);
    m_form->addRow(QStringLiteral("字体:"), m_font);
    sideLayout->addWidget(propBox, 1);

    m_canvas = new DesignCanvas(this, this);
    // Same parse as the zoom handler: "150%" gives "150", then 1.5.
    m_canvas->zoom = m_zoom->currentText().chopped(1).toDouble() / 100;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *sideScroll = new QScrollArea(this);
    sideScroll->setWidget(side);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setMinimumWidth(260);
    auto *split = new QSplitter(this);
    split->addWidget(sideScroll);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    split->setSizes({290, 890});

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LblStatus"));
    m_status->setContentsMargins(6, 2, 6, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    layout->addWidget(toolbar);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);

    // Return in a property field commits that field and nothing else: no button of the window
    // is a default one that the key would press (the first, "添加", would add and select a band).
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // select and refreshBands change the row under m_updating, so those changes are ignored. The
    // row != m_band test keeps a click on an object from being undone, because selecting the same
    // band again with -1 would drop the object.
    connect(m_bandList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_updating && row != m_band)
            select(row, -1);
    });
    // A click on the selected band's row selects the band itself again, away from its object.
    connect(m_bandList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!m_updating)
            select(m_bandList->row(item), -1);
    });
    connect(addBandButton, &QPushButton::clicked, this,
            [this] { addBand(BandKind(m_bandKind->currentData().toInt())); });
    connect(delBand, &QPushButton::clicked, this, [this] { removeSelectedBand(); });
    connect(m_zoom, &QComboBox::currentTextChanged, this, [this](const QString &z) {
        m_canvas->zoom = z.chopped(1).toDouble() / 100;
        m_canvas->relayout();
    });
    // Every property widget routes to applyProperties, which returns at once while
    // refreshProperties fills the form.
    for (QDoubleSpinBox *b : {m_pageW, m_pageH, m_marginL, m_marginT, m_marginR, m_marginB, m_bandH,
                              m_columnW, m_columnGap, m_x, m_y, m_w, m_h, m_pen})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { applyProperties(); });
    for (QSpinBox *b : {m_columns, m_rowsPerPage, m_span})
        connect(b, &QSpinBox::valueChanged, this, [this] { applyProperties(); });
    for (QLineEdit *e : {m_title, m_text, m_format, m_groupExpr}) {
        // textEdited fires only on typing, not on setText, so refilling the form does not write
        // back. returnPressed commits again without an edit.
        connect(e, &QLineEdit::textEdited, this, [this] { applyProperties(); });
        connect(e, &QLineEdit::returnPressed, this, [this] { applyProperties(); });
    }
    connect(m_field, &QComboBox::currentTextChanged, this, [this] { applyProperties(); });
    connect(m_symbology, &QComboBox::currentTextChanged, this, [this] { applyProperties(); });
    connect(m_align, &QComboBox::currentIndexChanged, this, [this] { applyProperties(); });
    for (QCheckBox *c : {m_frame, m_wrap, m_showText})
        connect(c, &QCheckBox::toggled, this, [this] { applyProperties(); });
    connect(m_font, &QPushButton::clicked, this, [this] { chooseFont(); });
    // The editor starts from the current text. setText does not fire textEdited, so the accepted
    // expression is applied explicitly.
    connect(m_exprButton, &QPushButton::clicked, this, [this] {
        TRMExprEditor editor(m_text->text(), fieldNames(), this);
        if (qj::ui::execDialog(editor) == QDialog::Accepted) {
            m_text->setText(editor.expression());
            applyProperties();
        }
    });
    connect(m_groupExprButton, &QPushButton::clicked, this, [this] {
        TRMExprEditor editor(m_groupExpr->text(), fieldNames(), this);
        if (qj::ui::execDialog(editor) == QDialog::Accepted) {
            m_groupExpr->setText(editor.expression());
            applyProperties();
        }
    });
    connect(m_picture, &QPushButton::clicked, this, [this] { choosePicture(); });

    // First layout of the canvas and first fill of the band list, once every widget exists.
    m_canvas->relayout();
    refreshBands();
}

QStringList TRMDesigner::fieldNames() const
{
    // An empty list when the report has no data set.
    return m_report->dataSet() ? m_report->dataSet()->fieldNames() : QStringList();
}

QRectF TRMDesigner::bandArea(int band) const { return m_canvas->bandArea(band); }

ReportBand *TRMDesigner::currentBand()
{
    // nullptr for any index outside the bands, including -1. The pointer goes into the vector and
    // is stale once bands are added, erased or sorted.
    return m_band >= 0 && m_band < int(m_template.bands.size()) ? &m_template.bands[size_t(m_band)] : nullptr;
}

ReportObject *TRMDesigner::currentObject()
{
    ReportBand *b = currentBand();
    return b && m_object >= 0 && m_object < int(b->objects.size()) ? &b->objects[size_t(m_object)] : nullptr;
}

void TRMDesigner::select(int band, int object)
{
    // Out-of-range indices fall back to -1: a bad band means the page is selected, and a bad
    // object means the band itself is.
    m_band = band >= 0 && band < int(m_template.bands.size()) ? band : -1;
    m_object = m_band >= 0 && object >= 0 && object < int(m_template.bands[size_t(m_band)].objects.size())
                   ? object
                   : -1;
    // Guards the currentRowChanged handler, which would otherwise call select again and reset the
    // object to -1.
    m_updating = true;
    m_bandList->setCurrentRow(m_band);
    m_updating = false;
    if (!m_tool)
        m_status->clear(); // a word about the last band edit no longer applies
    refreshProperties();
    m_canvas->update();
}

void TRMDesigner::refreshBands()
{
    // Rebuilds every row from the template. Each caption shows the band's height with one decimal
    // and its object count, so both change with structural edits.
    m_updating = true;
    m_bandList->clear();
    for (const ReportBand &b : m_template.bands)
        m_bandList->addItem(QStringLiteral("%1  (%2mm, %3个对象)")
                                .arg(bandCaption(b))
                                .arg(b.height, 0, 'f', 1)
                                .arg(b.objects.size()));
    // Restores the selected row; -1 leaves no row current.
    m_bandList->setCurrentRow(m_band);
    m_updating = false;
}

void TRMDesigner::refreshProperties()
{
    // Held for the whole fill, so the valueChanged, toggled and currentTextChanged signals raised
    // by setting values do not reach applyProperties.
    m_updating = true;
    const ReportBand *band = currentBand();
    const ReportObject *o = currentObject();
    // Three modes: no band is the page, a band without an object is the band, otherwise one
    // object.
    const bool page = !band;
    const bool isBand = band && !o;
    const bool data = isBand && band->kind == BandKind::MasterData;
    const bool ownSpan = isBand && bandHasSpan(band->kind);
    const bool group = isBand && band->kind == BandKind::GroupHeader;
    const bool textual = o && (o->kind == ObjectKind::Text || o->kind == ObjectKind::Field ||
                               o->kind == ObjectKind::Expression);
    const bool hasFont = textual || (o && o->kind == ObjectKind::Barcode);

    m_kindLabel->setText(o      ? objectKindCaption(o->kind)
                         : band ? QStringLiteral("栏目: ") + bandKindCaption(band->kind)
                                : QStringLiteral("页面"));
    auto show = [this](QWidget *w, bool visible) { m_form->setRowVisible(w, visible); };
    // Page rows also show for a band, because applyProperties writes the page values whenever no
    // object is selected.
    for (QWidget *w :
         {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_pageW), static_cast<QWidget *>(m_pageH),
          static_cast<QWidget *>(m_marginL), static_cast<QWidget *>(m_marginT),
          static_cast<QWidget *>(m_marginR), static_cast<QWidget *>(m_marginB)})
        show(w, page || isBand);
    show(m_rowsPerPage, page || isBand);
    show(m_bandH, isBand);
    show(m_span, ownSpan);
    show(m_groupExpr, group);
    show(m_groupExprButton, group);
    show(m_columns, data);
    show(m_columnW, data);
    show(m_columnGap, data);
    for (QWidget *w : {m_x, m_y, m_w, m_h})
        show(w, o != nullptr);
    show(m_text, o && (o->kind == ObjectKind::Text || o->kind == ObjectKind::Barcode ||
                       o->kind == ObjectKind::Expression));
    show(m_exprButton, o && o->kind == ObjectKind::Expression);
    show(m_field, o && (o->kind == ObjectKind::Field || o->kind == ObjectKind::Barcode ||
                        o->kind == ObjectKind::Picture));
    show(m_format, o && (o->kind == ObjectKind::Field || o->kind == ObjectKind::Expression));
    show(m_align, textual);
    show(m_frame->parentWidget(), textual);
    show(m_pen, o && (o->kind == ObjectKind::Line || o->kind == ObjectKind::Rect || textual));
    show(m_symbology, o && o->kind == ObjectKind::Barcode);
    show(m_showText, o && o->kind == ObjectKind::Barcode);
    show(m_picture, o && o->kind == ObjectKind::Picture);
    show(m_font, hasFont);

    m_title->setText(m_template.title);
    m_pageW->setValue(m_template.page.width);
    m_pageH->setValue(m_template.page.height);
    m_marginL->setValue(m_template.page.marginLeft);
    m_marginT->setValue(m_template.page.marginTop);
    m_marginR->setValue(m_template.page.marginRight);
    m_marginB->setValue(m_template.page.marginBottom);
    m_rowsPerPage->setValue(m_template.rowsPerPage);
    // With no band selected, the band rows keep stale values, but they are hidden then and
    // applyProperties does not read them.
    if (band) {
        m_bandH->setValue(band->height);
        m_span->setValue(band->span + 1);
        m_groupExpr->setText(band->expression);
        m_columns->setValue(band->columns);
        m_columnW->setValue(band->columnWidth);
        m_columnGap->setValue(band->columnGap);
    }
    // Every object row is filled whatever the kind, so hidden rows still hold the object's own
    // values and write them back unchanged.
    if (o) {
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_w->setValue(o->rect.width());
        m_h->setValue(o->rect.height());
        m_text->setText(o->text);
        m_field->setCurrentText(o->field);
        m_format->setText(o->format);
        // AlignHCenter is tested first, then AlignRight; anything else, including AlignLeft or no
        // horizontal flag, maps to index 0.
        m_align->setCurrentIndex(o->align & Qt::AlignHCenter ? 1 : o->align & Qt::AlignRight ? 2 : 0);
        m_frame->setChecked(o->frame == FrameAll);
        m_wrap->setChecked(o->wordWrap);
        m_pen->setValue(o->penWidth);
        m_symbology->setCurrentText(o->symbology);
        m_showText->setChecked(o->showText);
        m_font->setText(QStringLiteral("%1 %2pt%3")
                            .arg(o->fontFamily)
                            .arg(o->fontSize)
                            .arg(o->bold ? QStringLiteral(" 粗体") : QString()));
    }
    m_updating = false;
}

void TRMDesigner::applyProperties()
{
    // Set while refreshProperties or select fills widgets: those value changes are not edits.
    if (m_updating)
        return;
    ReportBand *band = currentBand();
    ReportObject *o = currentObject();
    bool structure = false;
    // Page and band are written together, so editing a band field also rewrites every page field
    // from the form, which holds the current page values.
    if (!o) {
        m_template.title = m_title->text();
        // Width and height have a floor of 10 mm: typing 5 stores 10, and the form shows 10 after
        // the refresh.
        m_template.page.width = std::max(10.0, m_pageW->value());
        m_template.page.height = std::max(10.0, m_pageH->value());
        m_template.page.marginLeft = m_marginL->value();
        m_template.page.marginTop = m_marginT->value();
        m_template.page.marginRight = m_marginR->value();
        m_template.page.marginBottom = m_marginB->value();
        m_template.rowsPerPage = m_rowsPerPage->value();
        if (band) {
            band->height = std::max(1.0, m_bandH->value());
            if (band->kind == BandKind::GroupHeader)
                band->expression = m_groupExpr->text().trimmed();
            if (band->kind == BandKind::MasterData) {
                band->columns = m_columns->value();
                band->columnWidth = std::max(0.0, m_columnW->value());
                band->columnGap = std::max(0.0, m_columnGap->value());
            }
            // The move runs only when the span box differs from the band. If the target span
            // already has a band of this kind, the box is put back to the band's span under
            // m_updating, so this does not run again.
            if (bandHasSpan(band->kind) && band->span != m_span->value() - 1 &&
                !moveBandToSpan(m_span->value() - 1)) {
                m_updating = true;
                m_span->setValue(band->span + 1);
                m_updating = false;
            }
        }
        // Page or band edits can change heights, spans and order, so the canvas and band list are
        // laid out again.
        structure = true;
    } else {
        o->rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
        o->text = m_text->text();
        o->field = m_field->currentText().trimmed();
        o->format = m_format->text();
        const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        // Only the horizontal bits come from the combo box; the vertical bits of the old alignment
        // are kept. An index of -1 is clamped to 0, left.
        o->align = h[std::clamp(m_align->currentIndex(), 0, 2)] | (o->align & Qt::AlignVertical_Mask);
        // Unchecking clears only a full frame. A frame with some sides stays as it is while the
        // box is unchecked, and checking the box makes it FrameAll.
        if (m_frame->isChecked())
            o->frame = FrameAll;
        else if (o->frame == FrameAll)
            o->frame = FrameNone;
        o->wordWrap = m_wrap->isChecked();
        o->penWidth = m_pen->value();
        o->symbology = m_symbology->currentText().trimmed();
        o->showText = m_showText->isChecked();
    }
    // Object edits pass false: only a repaint and a form refresh, with no relayout.
    templateChanged(structure);
}

void TRMDesigner::templateChanged(bool structure)
{
    setModified(true);
    // Structural edits change band heights, counts and captions, so the canvas layout and band
    // list are rebuilt.
    if (structure) {
        m_canvas->relayout();
        refreshBands();
    }
    if (!m_updating) {
        // Mouse moves show up in the panel, but typing in the panel is not overwritten.
        if (!(QApplication::focusWidget() &&
              m_form->parentWidget()->isAncestorOf(QApplication::focusWidget())))
            refreshProperties();
    }
    m_canvas->update();
}

void TRMDesigner::setModified(bool modified)
{
    m_modified = modified;
    // Shows only the file name, or 未命名 without a path, followed by " *" while there are unsaved
    // changes.
    setWindowTitle(QStringLiteral("报表设计 - %1%2")
                       .arg(m_path.isEmpty() ? QStringLiteral("未命名") : QFileInfo(m_path).fileName(),
                            modified ? QStringLiteral(" *") : QString()));
}

void TRMDesigner::clearTool()
{
    // Drops the armed insert kind, its status hint and the canvas cursor together.
    m_tool.reset();
    m_status->clear();
    m_canvas->unsetCursor();
}

bool TRMDesigner::addObject(ObjectKind kind, std::optional<QPointF> pos)
{
    ReportBand *band = currentBand();
    // With no band selected, the object goes to the master data band, found by pointer difference,
    // or else to the first band. It returns false only when the template has no bands.
    if (!band) {
        if (m_template.bands.empty())
            return false;
        select(m_template.band(BandKind::MasterData)
                   ? int(m_template.band(BandKind::MasterData) - m_template.bands.data())
                   : 0,
               -1);
        band = currentBand();
    }
    ReportObject o;
    o.kind = kind;
    // Without a position, objects step 3 mm right per existing object and wrap every 10: with 12
    // objects, x = 2 + 3 * 2 = 8, y = 1.
    const QPointF at = pos.value_or(QPointF(2 + 3 * (band->objects.size() % 10), 1));
    switch (kind) {
    case ObjectKind::Text:
        o.text = QStringLiteral("文本");
        o.rect = QRectF(at, QSizeF(30, 6));
        break;
    case ObjectKind::Expression:
        o.rect = QRectF(at, QSizeF(30, 6));
        break;
    case ObjectKind::Field: {
        const QStringList names = fieldNames();
        // Falls back to the name "Code" when the data set has no fields.
        o.field = names.isEmpty() ? QStringLiteral("Code") : names.first();
        o.rect = QRectF(at, QSizeF(30, 6));
        break;
    }
    case ObjectKind::Line:
        o.rect = QRectF(at, QSizeF(40, 0));
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(at, QSizeF(30, 15));
        break;
    case ObjectKind::Picture:
        o.rect = QRectF(at, QSizeF(20, 25));
        break;
    case ObjectKind::Barcode:
        // Binds to a "Barcode" field when the data set has one, in any letter case; otherwise the
        // barcode prints the fixed text 123456.
        o.field = fieldNames().contains(QStringLiteral("Barcode"), Qt::CaseInsensitive)
                      ? QStringLiteral("Barcode")
                      : QString();
        o.text = o.field.isEmpty() ? QStringLiteral("123456") : QString();
        o.rect = QRectF(at, QSizeF(40, 12));
        o.fontFamily = QStringLiteral("Sans Serif");
        break;
    }
    // Keep the object on the band it was put on.
    if (o.rect.bottom() > band->height)
        o.rect.moveTop(std::max(0.0, band->height - o.rect.height()));
    band->objects.push_back(o);
    // The new object is the last one; select puts it in the form.
    select(m_band, int(band->objects.size()) - 1);
    // Structural, since the band list shows the object count.
    templateChanged(true);
    return true;
}

void TRMDesigner::deleteSelected()
{
    ReportBand *band = currentBand();
    if (!band || m_object < 0)
        return;
    // currentBand confirmed the band and m_object >= 0; the upper bound rests on select having
    // clamped m_object.
    band->objects.erase(band->objects.begin() + m_object);
    select(m_band, -1);
    templateChanged(true);
}

void TRMDesigner::moveSelected(double dx, double dy)
{
    if (ReportObject *o = currentObject()) {
        // No clamping to the band: an object can be moved past its edges. A non-structural change.
        o->rect.translate(dx, dy);
        templateChanged();
    }
}

void TRMDesigner::resizeSelected(double dw, double dh)
{
    if (ReportObject *o = currentObject()) {
        // Width and height stop at 0, so a shrink never makes a negative size.
        o->rect.setWidth(std::max(0.0, o->rect.width() + dw));
        o->rect.setHeight(std::max(0.0, o->rect.height() + dh));
        templateChanged();
    }
}

void TRMDesigner::setSelectedFont(const QFont &font)
{
    if (ReportObject *o = currentObject()) {
        // The form is refreshed here directly, because the font button has focus after the dialog,
        // and templateChanged skips the refresh while focus is in the form.
        o->setFont(font);
        refreshProperties();
        templateChanged();
    }
}

void TRMDesigner::chooseFont()
{
    ReportObject *o = currentObject();
    if (!o)
        return;
    // The dialog starts from the object's current font; a cancel changes nothing.
    QFontDialog dialog(o->font(), this);
    dialog.setWindowTitle(QStringLiteral("字体"));
    if (qj::ui::execDialog(dialog) == QDialog::Accepted)
        setSelectedFont(dialog.selectedFont());
}

void TRMDesigner::choosePicture()
{
    ReportObject *o = currentObject();
    if (!o || o->kind != ObjectKind::Picture)
        return;
    const QString path = qj::ui::openFileName(this, QStringLiteral("选择图片"), qj::programDir(),
                                              QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // peek checks up to 64 MiB without moving the read position, so readAll below still reads the
    // whole file from the start.
    if (!file.open(QIODevice::ReadOnly) || QImage::fromData(file.peek(64 * 1024 * 1024)).isNull()) {
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("无法读取图片！"),
                        qj::ui::PromptIcon::Warning);
        return;
    }
    // Embedded, so the template carries its logo wherever it is copied.
    o->imageData = file.readAll();
    // Clearing file and field leaves the embedded data as the only image source set on the object.
    o->file.clear();
    o->field.clear();
    templateChanged();
}

void TRMDesigner::addBand(BandKind kind)
{
    // Kinds with their own span take the selected band's span; shared kinds, or no selection, use
    // span 0.
    const int span = bandHasSpan(kind) && currentBand() ? currentBand()->span : 0;
    // If a band of this kind and span already exists, it is only selected and the template is not
    // marked modified.
    const bool added = !m_template.band(kind, span);
    m_template.ensureBand(kind, span);
    // The band's index is its pointer's distance from the start of the vector.
    select(int(m_template.band(kind, span) - m_template.bands.data()), -1);
    if (added)
        templateChanged(true);
}

bool TRMDesigner::moveBandToSpan(int span)
{
    ReportBand *band = currentBand();
    if (!band || !bandHasSpan(band->kind) || span < 0)
        return false;
    if (span == band->span)
        return true;
    const BandKind kind = band->kind;
    // Fails, with a status message, when the target span already has a band of this kind, e.g.
    // 第2拼页已有… for span 1.
    if (m_template.band(kind, span)) {
        m_status->setText(QStringLiteral("第%1拼页已有%2栏目").arg(span + 1).arg(bandKindCaption(kind)));
        return false;
    }
    band->span = span;
    // sortBands reorders the vector, so m_band is found again by kind and span, and any earlier
    // band pointer may now point elsewhere.
    m_template.sortBands();
    // Sorting moved the band: the selection follows it.
    m_band = int(m_template.band(kind, span) - m_template.bands.data());
    m_status->clear();
    return true;
}

void TRMDesigner::removeSelectedBand()
{
    if (!currentBand())
        return;
    // Asks only when the band holds objects; an empty band is removed without a question.
    if (!currentBand()->objects.empty() &&
        qj::ui::message(this, QStringLiteral("询问"), QStringLiteral("是否删除此栏目及其中的对象？"),
                        qj::ui::PromptIcon::Question,
                        QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    m_template.bands.erase(m_template.bands.begin() + m_band);
    // Selects the band that took its place or, after the last band, the new last band. With no
    // bands left this gives -1, the page.
    select(std::min(m_band, int(m_template.bands.size()) - 1), -1);
    templateChanged(true);
}

bool TRMDesigner::saveTo(const QString &path)
{
    QString error;
    // The template's save fills error, which is shown as is; the path and modified state stay as
    // they were.
    if (!m_template.save(path, &error)) {
        qj::ui::message(this, QStringLiteral("提示"), error, qj::ui::PromptIcon::Error);
        return false;
    }
    m_path = path;
    // The report gets the template only now, so until a save it keeps its previous one.
    m_report->setTemplate(m_template, path);
    setModified(false);
    return true;
}

// Without a path yet, saving falls back to choosing one.
bool TRMDesigner::save() { return m_path.isEmpty() ? saveAs() : saveTo(m_path); }

bool TRMDesigner::saveAs()
{
    QString path = qj::ui::saveFileName(this, QStringLiteral("另存为"),
                                        m_path.isEmpty() ? qj::programPath(QStringLiteral("report")) : m_path,
                                        QStringLiteral("报表模板 (*.rmf)"));
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets .rmf, e.g. "sales" becomes "sales.rmf"; any other suffix
    // is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rmf");
    return saveTo(path);
}

void TRMDesigner::preview()
{
    // A separate report with the same data set and the unsaved template, so previewing leaves
    // m_report unchanged.
    TRMReport report;
    report.setDataSet(m_report->dataSet());
    report.setTemplate(m_template, m_path);
    report.showPreview(this);
}

void TRMDesigner::reject()
{
    if (m_modified) {
        const auto answer = qj::ui::message(
            this, QStringLiteral("询问"), QStringLiteral("报表已修改，是否保存？"),
            qj::ui::PromptIcon::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel, or a save that fails or whose file dialog is cancelled, keeps the window open;
        // No closes it and drops the changes.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    QDialog::reject();
}

void designReport(TRMReport &report, QWidget *parent)
{
    // Modal: returns once the designer closes, after any save has already updated the report.
    TRMDesigner designer(&report, parent);
    qj::ui::execDialog(designer);
}
