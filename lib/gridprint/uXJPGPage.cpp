/*
 * Maps paper sizes to their portrait dimensions and keeps a page's width and length in step with
 * its paper size and orientation. SetPaperSize loads the table's dimensions and swaps them in
 * landscape, SetOrientation reapplies the paper size, and the width and length setters take effect
 * only for Custom paper.
 */
#include "lib/gridprint/uXJPGPage.h"

#include <utility>

namespace qj::gridprint {

std::optional<QSizeF> paperDimensions(TQRPaperSize size)
{
    // Portrait width x length in millimetres, as the printer drivers list them.
    static const QSizeF table[] = {
        {0, 0},         {215.9, 279.4},  {215.9, 279.4}, {279.4, 431.8}, {431.8, 279.4},  {215.9, 355.6},
        {139.7, 215.9}, {184.15, 266.7}, {297, 420},     {210, 297},     {210, 297},      {148, 210},
        {250, 354},     {182, 257},      {215.9, 330.2}, {215, 275},     {254, 355.6},    {279.4, 431.8},
        {215.9, 279.4}, {98.4, 225.4},   {104.8, 241.3}, {114.3, 263.5}, {120.65, 279.4}, {127, 292.1},
        {431.8, 558.8}, {558.8, 863.6},  {863.6, 1117.6}};
    if (size == TQRPaperSize::Default || size == TQRPaperSize::Custom)
        return std::nullopt;
    // The table is indexed by the enum's position, so its rows must stay in the enum's order;
    // Custom, the last value, has no row and returns before this.
    return table[int(size)];
}

void TPGPage::SetLength(double mm)
{
    if (m_paperSize == TQRPaperSize::Custom)
        m_length = mm;
}

void TPGPage::SetWidth(double mm)
{
    if (m_paperSize == TQRPaperSize::Custom)
        m_width = mm;
}

void TPGPage::SetOrientation(TPrinterOrientation orientation)
{
    m_orientation = orientation;
    // Reapplying the size makes a change of orientation swap width and length; Default and Custom
    // keep their dimensions unswapped.
    SetPaperSize(m_paperSize);
}

void TPGPage::SetPaperSize(TQRPaperSize size)
{
    m_paperSize = size;
    const std::optional<QSizeF> paper = paperDimensions(size);
    if (!paper)
        return;
    m_width = paper->width();
    m_length = paper->height();
    // Example: A4 in landscape gives width 297 and length 210.
    if (isLandscape())
        std::swap(m_width, m_length);
}

} // namespace qj::gridprint
