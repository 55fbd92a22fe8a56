/*
 * Paints the program's icons in code and hands them out by resource number. Small drawing
 * functions work in grid units, DrawIcon runs one of them at two sizes, and the list in Pictures()
 * ties numbers to drawings. RegisterProgramIcons puts these pictures, the check-state icons and a
 * few of the style's own icons into the resource registry, and it needs an existing QApplication
 * for that. ProgramIcon searches the list directly and does not depend on the registration.
 */
#include "resources/ProgramIcons.h"

#include "platform/fw/Resources.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>

#include <functional>

namespace {

// Every picture is drawn on a 16 by 16 grid and scaled for the larger size.
using Drawing = std::function<void(QPainter&)>;

// Runs the drawing once for each size, so a drawing must give the same picture every time and may
// not rely on a painter state left from the run before.
QIcon DrawIcon(const Drawing& draw)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At size 32 the factor is 2: the sheet corner at 13,15 lands on 26,30, and a pen of width
        // 1 becomes two pixels wide.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kOutline(90, 90, 90);
const QColor kBlue(42, 111, 219);
const QColor kNavy(39, 64, 139);
const QColor kGreen(46, 158, 68);
const QColor kOrange(224, 138, 30);
const QColor kRed(200, 64, 44);
const QColor kPurple(123, 79, 201);
const QColor kTeal(31, 156, 156);
const QColor kBrown(154, 106, 58);
const QColor kGrey(140, 140, 140);

// A sheet with a folded corner and lines of text in the form's colour.
void Page(QPainter& p, const QColor& accent)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    // The outline cuts the corner from 10,1 to 13,4, and the polyline after it adds the two edges
    // of the fold.
    p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(10, 1), QPointF(13, 4), QPointF(13, 15), QPointF(3, 15)}));
    p.drawPolyline(QPolygonF({QPointF(10, 1), QPointF(10, 4), QPointF(13, 4)}));
    p.setPen(QPen(accent, 1.2));
    for (double y : {6.5, 9.0, 11.5}) {
        p.drawLine(QPointF(5, y), QPointF(11, y));
    }
}

// A bound book: cover, darker spine and a white label.
void Book(QPainter& p, const QColor& cover)
{
    // darker(150) divides the brightness by 1.5, so the outline suits any cover colour passed in.
    p.setPen(QPen(cover.darker(150), 1));
    p.setBrush(cover);
    p.drawRect(QRectF(3, 1.5, 10, 13));
    p.setBrush(cover.darker(140));
    // Painted over the left two units of the cover, so it has to follow the cover.
    p.drawRect(QRectF(3, 1.5, 2, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 4, 4.5, 3));
}

// A table with a coloured head row and a grid.
void Table(QPainter& p, const QColor& head)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(head);
    // The border is centred on 1.5 and 14.5 with a width of 1, so it covers 1 to 2 and 14 to 15.
    // The head row fills 2 to 14 and leaves the border whole.
    p.drawRect(QRectF(2, 3, 12, 3));
    p.setPen(QPen(kGrey, 0.8));
    // The column lines start at 6, the lower edge of the head row, which stays undivided.
    p.drawLine(QPointF(6, 6), QPointF(6, 13.5));
    p.drawLine(QPointF(10, 6), QPointF(10, 13.5));
    p.drawLine(QPointF(1.5, 9), QPointF(14.5, 9));
    p.drawLine(QPointF(1.5, 11.5), QPointF(14.5, 11.5));
}

// A card lying on its side, as an asset card or a quota note.
void Card(QPainter& p, const QColor& accent)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    // Without an outline and half a unit inside the border, as the head row in Table is.
    p.drawRect(QRectF(2, 4, 12, 2.5));
    p.setPen(QPen(kGrey, 1));
    p.drawLine(QPointF(4, 8.5), QPointF(12, 8.5));
    p.drawLine(QPointF(4, 10.5), QPointF(9, 10.5));
}

// A round badge with a white tick in the lower right corner.
void TickBadge(QPainter& p)
{
    // The white ring sets the badge off from the picture below it. Call this after the main
    // drawing, or the picture would cover the badge; pen and brush are left changed.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(7.5, 7.5, 8, 8));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9.6, 11.6), QPointF(11.2, 13.2), QPointF(13.6, 10)}));
}

void Printer(QPainter& p)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    // The parts go from back to front: the body hides the lower end of this sheet, and the printed
    // sheet is then laid over the body.
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setPen(QPen(kBlue, 1));
    p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
    p.drawLine(QPointF(6, 13), QPointF(10, 13));
}

void Magnifier(QPainter& p)
{
    p.setPen(QPen(kNavy, 1.6));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(kBrown, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The lens is centred on 6,6 and its ring reaches 4.8 units out. The handle starts about 4.95
    // units from the centre, and its round cap of radius 1.2 closes the gap.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

void Bank(QPainter& p)
{
    p.setPen(QPen(kNavy, 1));
    p.setBrush(kNavy);
    p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(8, 1.5), QPointF(15, 6)}));
    p.drawRect(QRectF(1.5, 13, 13, 1.5));
    p.setPen(QPen(kNavy, 1.6));
    for (double x : {3.5, 6.5, 9.5, 12.5}) {
        // The columns run from 7 to 12.5, between the gable, which ends at 6, and the base, which
        // begins at 13.
        p.drawLine(QPointF(x, 7), QPointF(x, 12.5));
    }
}

void Person(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    QPainterPath body;
    body.moveTo(2, 15);
    // The control points lie at 9, but the curve itself only rises to (15 + 27 + 27 + 15) / 8 =
    // 10.5, which leaves a gap of 3 units below the head ending at 7.5.
    body.cubicTo(2, 9, 14, 9, 14, 15);
    body.closeSubpath();
    p.drawPath(body);
}

void Key(QPainter& p)
{
    p.setPen(QPen(kOrange.darker(120), 2));
    // The ring stays open, so the background shows through it.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 4.5, 6, 6));
    p.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 7.5));
    p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 10.5));
    p.drawLine(QPointF(10, 7.5), QPointF(10, 10));
}

// A named value: an italic x in a box.
void Variable(QPainter& p)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(255, 250, 220));
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Two strokes rather than a letter, so the picture does not depend on a font.
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

// A structure of levels: a box with two boxes below it.
void Structure(QPainter& p, const QColor& color)
{
    p.setPen(QPen(kOutline, 1));
    // The connectors come before the boxes, which then cover their ends. They meet the lower boxes
    // in the middle, at 4 and 12: the left box spans 1.5 to 6.5, the right one 9.5 to 14.5.
    p.drawLine(QPointF(8, 6), QPointF(8, 8));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    p.drawLine(QPointF(4, 8), QPointF(4, 10));
    p.drawLine(QPointF(12, 8), QPointF(12, 10));
    p.setBrush(color);
    p.drawRect(QRectF(5, 1.5, 6, 4.5));
    p.setBrush(color.lighter(140));
    p.drawRect(QRectF(1.5, 10, 5, 4.5));
    p.drawRect(QRectF(9.5, 10, 5, 4.5));
}

void Folder(QPainter& p, bool holdsData)
{
    p.setPen(QPen(kBrown, 1));
    p.setBrush(QColor(240, 200, 100));
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                             QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    // The empty and the filled folder share one outline and differ only by this sheet.
    if (holdsData) {
        p.setPen(QPen(kOutline, 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 6.5, 8, 5));
        p.setPen(QPen(kBlue, 1));
        p.drawLine(QPointF(5.5, 8.3), QPointF(10.5, 8.3));
        p.drawLine(QPointF(5.5, 10), QPointF(10.5, 10));
    }
}

// A page with its printing margins dashed.
void PageSetup(QPainter& p)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(QPen(kBlue, 0.8, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.5, 3.5, 7, 9));
}

// The product's own mark: a yuan sign on a blue ground.
void ProductMark(QPainter& p)
{
    // The gradient is given in grid units, so it spans the full height at both sizes.
    QLinearGradient ground(0, 0, 0, 16);
    ground.setColorAt(0, QColor(58, 134, 230));
    ground.setColorAt(1, QColor(24, 66, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(QColor(255, 214, 70), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The two arms meet at 8,8, where the stem starts.
    p.drawPolyline(QPolygonF({QPointF(4.5, 3), QPointF(8, 8), QPointF(11.5, 3)}));
    p.drawLine(QPointF(8, 8), QPointF(8, 13.5));
    p.drawLine(QPointF(5, 9), QPointF(11, 9));
    p.drawLine(QPointF(5, 11.5), QPointF(11, 11.5));
}

// Holds the drawing rather than a finished icon, so building the list needs no pixmap.
struct Picture {
    int id;
    Drawing draw;
};

// The colour is captured by value because the drawing outlives the call; an argument such as
// kPurple.darker(120) is only a temporary.
Drawing PageOf(QColor c) { return [c](QPainter& p) { Page(p, c); }; }
Drawing BookOf(QColor c) { return [c](QPainter& p) { Book(p, c); }; }
Drawing TableOf(QColor c) { return [c](QPainter& p) { Table(p, c); }; }

// The pictures by number. The templates name their forms' icons; the
// document lists mark a row reviewed (701), not reviewed (655), printed
// (675) or both (676).
const QList<Picture>& Pictures()
{
    // Built once, at the first call. ProgramIcon takes the first entry with a matching number, so
    // a number should stand here once. The number 634 is IDI_LEDGER_SEARCH in BookViewIds.h.
    static const QList<Picture> pictures = {
        {IDR_MAINFRAME, ProductMark},
        {IDR_LEDGER, BookOf(kNavy)},
        {IDR_BUDGET, TableOf(kGreen)},
        {605, PageOf(kGreen)},
        {608, BookOf(kBrown)},
        {IDI_GROUP_EMPTY, [](QPainter& p) { Folder(p, false); }},
        {IDI_GROUP_HOLDS_DATA, [](QPainter& p) { Folder(p, true); }},
        {IDI_OPERATOR, Person},
        {IDI_RIGHT, Key},
        {616, PageOf(kOrange)},
        {617, BookOf(kTeal)},
        {619, BookOf(kPurple)},
        {IDI_VARIABLE, Variable},
        {IDI_PRINT_FIELD, PageOf(kPurple)},
        {623, [](QPainter& p) { Structure(p, kBlue); }},
        {629, TableOf(kOrange)},
        {630, TableOf(kBlue)},
        {632, TableOf(kTeal)},
        {633, BookOf(kBlue)},
        {634, Magnifier},
        {635, PageOf(kBlue)},
        {636, PageOf(kRed)},
        {637, TableOf(kRed)},
        {642, TableOf(kPurple)},
        {644, Bank},
        {647, BookOf(kGreen)},
        {655, PageOf(kGrey)},
        {656, PageOf(kTeal)},
        {659, TableOf(kBrown)},
        {660, BookOf(kOrange)},
        {662, PageOf(kNavy)},
        {664, BookOf(kRed)},
        {668, TableOf(kNavy)},
        {669, TableOf(kGreen)},
        {671, BookOf(kPurple.darker(120))},
        {673, PageOf(kPurple)},
        {674, [](QPainter& p) { Card(p, kOrange); }},
        {675, Printer},
        {676, [](QPainter& p) { Printer(p); TickBadge(p); }},
        {686, PageSetup},
        // Reviewed: the document with a green tick, never the check
        // list's red cross.
        {701, [](QPainter& p) { Page(p, kBlue); TickBadge(p); }},
    };
    return pictures;
}

} // namespace

// Searches the list from the start and paints a new icon at each call. A number not in the list
// gives a null icon; that includes the style's icons and the check states, which are registered
// without being in Pictures().
QIcon ProgramIcon(int id)
{
    for (const Picture& picture : Pictures()) {
        if (picture.id == id) {
            return DrawIcon(picture.draw);
        }
    }
    return QIcon();
}

// Not checked (a grey ring), not computable (a yellow question mark),
// passed (a green tick), failed (a red cross).
QIcon CheckStateIcon(int id)
{
    // The drawing runs inside DrawIcon and is not kept after it returns.
    return DrawIcon([id](QPainter& painter) {
        switch (id) {
        case IDI_CHECK_NOT_CHECKED:
            painter.setPen(QPen(QColor(128, 128, 128), 2));
            // A fresh painter has no brush, so this stays a ring.
            painter.drawEllipse(QRectF(3, 3, 10, 10));
            break;
        case IDI_CHECK_NOT_COMPUTABLE: {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(230, 180, 0));
            painter.drawEllipse(QRectF(1, 1, 14, 14));
            QFont font = painter.font();
            // The size is in grid units like everything else: 12 at size 16 and 24 pixels at size
            // 32.
            font.setPixelSize(12);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case IDI_CHECK_PASSED:
            painter.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
            break;
        // Any id without a case of its own gets the red cross, so a new check state needs its own
        // case above.
        default:
            painter.setPen(QPen(QColor(210, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(4, 4), QPointF(12, 12));
            painter.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        }
    });
}

void RegisterProgramIcons()
{
    // Pixmaps and the style need a widget application. Without one, or before it has been created,
    // nothing is registered and the call simply returns.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    // The account-set tree, the report tree and the document-properties
    // lists show the style's own folder and file pictures.
    QStyle* style = QApplication::style();
    // The style's icons are fetched once, here; a style set later does not change what has been
    // registered.
    fw::RegisterIconResource(IDI_DATA_ROOT, style->standardIcon(QStyle::SP_DriveHDIcon));
    fw::RegisterIconResource(IDI_FOLDER, style->standardIcon(QStyle::SP_DirClosedIcon));
    fw::RegisterIconResource(IDI_FOLDER_OPEN, style->standardIcon(QStyle::SP_DirOpenIcon));
    fw::RegisterIconResource(IDI_YEAR_FILE, style->standardIcon(QStyle::SP_FileIcon));
    fw::RegisterIconResource(IDI_OPERATION_LOG, style->standardIcon(QStyle::SP_FileDialogDetailedView));
    fw::RegisterIconResource(IDR_REPORT, style->standardIcon(QStyle::SP_DirHomeIcon));
    fw::RegisterIconResource(IDI_REPORT_TABLE, style->standardIcon(QStyle::SP_FileIcon));
    fw::RegisterIconResource(IDI_PROPS_COLUMN, style->standardIcon(QStyle::SP_FileDialogListView));
    fw::RegisterIconResource(IDI_PROPS_HEADER_BLOCK, style->standardIcon(QStyle::SP_FileDialogDetailedView));
    fw::RegisterIconResource(IDI_PROPS_FIELD, style->standardIcon(QStyle::SP_FileDialogInfoView));
    // The month close's warning and its question.
    fw::RegisterIconResource(IDI_CLOSE_WARNING, style->standardIcon(QStyle::SP_MessageBoxWarning));
    fw::RegisterIconResource(IDI_CLOSE_MONTH, style->standardIcon(QStyle::SP_MessageBoxInformation));

    // These numbers are not in Pictures(), so they are painted and registered separately.
    for (int id : {IDI_CHECK_PASSED, IDI_CHECK_NOT_COMPUTABLE, IDI_CHECK_NOT_CHECKED}) {
        fw::RegisterIconResource(id, CheckStateIcon(id));
    }
    // Each picture is rendered at both sizes now, and the registry gets finished icons rather than
    // drawings.
    for (const Picture& picture : Pictures()) {
        fw::RegisterIconResource(picture.id, DrawIcon(picture.draw));
    }
}
