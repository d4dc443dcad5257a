#include "window/Unit_Marovine.h"

#include "geometry/CellRaster.h"
#include "life/CellsInBox.h"
#include "platform/SysUtils.h"
#include "platform/TApplication.h"
#include "platform/TPanel.h"
#include "platform/TTimer.h"
#include "platform/Trunc.h"
#include "window/CellUnderPointer.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

TForm_Marovine* Form_Marovine = nullptr;

namespace {

// A reversed copy of source, as clear-then-copy gives; on std::bad_alloc
// nothing is left behind.
ConwayLG_t reversedCopy(const ConwayLG_t* source) {
    ConwayLG_t copy;
    ConwayLG_init(&copy);
    ConwayLG_copyFrom(&copy, source);
    return copy;
}

// destination = a reversed copy of source, but a failed allocation leaves
// destination as it was rather than half-filled.
void replaceWorld(ConwayLG_t* destination, const ConwayLG_t* source) {
    ConwayLG_t copy = reversedCopy(source);
    ConwayLG_replaceWith(destination, &copy);
}

} // namespace

ConwayLGs_t::ConwayLGs_t() : scale(10.0), dragState(-1) {
    ConwayLG_init(&current);
    ConwayLG_init(&saved);
}

ConwayLGs_t::~ConwayLGs_t() {
    ConwayLG_clear(&saved);
    ConwayLG_clear(&current);
}

TForm_Marovine::TForm_Marovine(QWidget* Owner) : TFormDescription_Marovine(Owner) {
    view.target = Image_ConwayLG;
    Edit_ConwayLGScale->setText(FloatToStr(state.scale));
    Edit_ConwayLGWait->setText(QString::number(Timer_ConwayLG->Interval()));

    auto guarded = [](auto handler) { return [handler] { TApplication::Guard(handler); }; };
    connect(Button_ConwayLGAnim, &QPushButton::clicked, this,
            guarded([this] { Button_ConwayLGAnimClick(Button_ConwayLGAnim); }));
    connect(Button_ConwayLGReset, &QPushButton::clicked, this,
            guarded([this] { Button_ConwayLGResetClick(Button_ConwayLGReset); }));
    connect(Button_ConwayLGStep, &QPushButton::clicked, this,
            guarded([this] { Button_ConwayLGStepClick(Button_ConwayLGStep); }));
    connect(Button_ConwayLGAdjust, &QPushButton::clicked, this,
            guarded([this] { Button_ConwayLGAdjustClick(Button_ConwayLGAdjust); }));
    connect(Edit_ConwayLGScale, &QLineEdit::returnPressed, this,
            guarded([this] { Edit_ConwayLGScaleReturnPressed(Edit_ConwayLGScale); }));
    connect(Edit_ConwayLGWait, &QLineEdit::returnPressed, this,
            guarded([this] { Edit_ConwayLGWaitReturnPressed(Edit_ConwayLGWait); }));
    Timer_ConwayLG->OnTimer = [this](QObject* sender) { Timer_ConwayLGTimer(sender); };
    Image_ConwayLG->OnMouseDown = [this](QObject* s, TMouseButton b, Qt::KeyboardModifiers m, int x,
                                         int y) { Image_ConwayLGMouseDown(s, b, m, x, y); };
    Image_ConwayLG->OnMouseMove = [this](QObject* s, Qt::KeyboardModifiers m, int x, int y) {
        Image_ConwayLGMouseMove(s, m, x, y);
    };
    Image_ConwayLG->OnMouseUp = [this](QObject* s, TMouseButton b, Qt::KeyboardModifiers m, int x,
                                       int y) { Image_ConwayLGMouseUp(s, b, m, x, y); };

    // The start-up reset draws the empty world.
    Button_ConwayLGResetClick(nullptr);

    // The drawing panel's size is first reported once the window shows,
    // after construction, when its handler may draw.
    Panel_ConwayLGAnim->OnResize = [this](QObject* sender) { Panel_ConwayLGAnimResize(sender); };
    // On a screen of another factor the picture is made again, as for a new
    // size, at the new resolution.
    Image_ConwayLG->OnPixelRatioChange = [this](QObject*) {
        Panel_ConwayLGAnimResize(Panel_ConwayLGAnim);
    };
}

TForm_Marovine::~TForm_Marovine() {
    // Nothing may draw into a window being torn down.
    Panel_ConwayLGAnim->OnResize = nullptr;
    Image_ConwayLG->OnPixelRatioChange = nullptr;
    Timer_ConwayLG->SetEnabled(false);
}

void TForm_Marovine::Timer_ConwayLGTimer(QObject* Sender) {
    const bool enabled = Timer_ConwayLG->Enabled();
    Timer_ConwayLG->SetEnabled(false);
    try {
        // The picture is in the screen's own pixels, ratio of them to one of
        // the layout's: so is the view that draws it. The scale the user
        // sets stays in the layout's pixels, as does the view of the pointer.
        const double ratio = Image_ConwayLG->PixelRatio();
        const int W = Image_ConwayLG->DeviceWidth();
        const int H = Image_ConwayLG->DeviceHeight();
        Affine2_setView(&view, W, H, state.scale * ratio, state.offset);
        Affine2_setView(&layoutView, Image_ConwayLG->width(), Image_ConwayLG->height(), state.scale,
                        state.offset);
        {
            // The canvas goes into the picture as it ends, after the step:
            // a step that fails leaves the picture as well as the world as
            // they were.
            TCanvas canvas = view.target->Canvas();
            canvas.SetBrush(QColor(255, 255, 255));
            canvas.FillRect(0, 0, W, H);
            canvas.SetPen(Qt::black);
            canvas.SetBrush(Qt::black);
            drawCells(canvas);
            if (Sender == Timer_ConwayLG)
                ConwayLG_step(&state.current);
        }
        Timer_ConwayLG->SetEnabled(enabled);
    } catch (...) {
        // A failed drawing, step or restart of the timer stops the
        // animation, so the error is shown once and the button says what
        // the timer does.
        Timer_ConwayLG->SetEnabled(false);
        Image_ConwayLG->ShowChanges();
        Button_ConwayLGAnim->setText(QStringLiteral("Active"));
        throw;
    }
    Image_ConwayLG->ShowChanges();
}

void TForm_Marovine::drawCells(TCanvas& canvas) {
    // The extent of a cell is the same for all of them.
    Vector2_t s;
    Vector2_set(&s, 1.0, 1.0);
    Vector2_applyLinear(&s, view);
    const bool ellipses = s.x > 1.0 && s.y > 1.0;
    CellRaster raster(view, Image_ConwayLG->DeviceWidth(), Image_ConwayLG->DeviceHeight(),
                      ellipses);
    // Only the cells in the box of those that can show are asked of the
    // world: the rest would draw nothing.
    const CellRaster::Box box = raster.showing();
    auto eachCell = [&](auto&& each) {
        ConwayLG_forEachOffsetIn(&state.current, box.x0, box.y0, box.x1, box.y1, each);
    };
    if (raster.usable() && ellipses) {
        raster.drawEllipses(eachCell, canvas);
        return;
    }
    if (raster.usable()) {
        canvas.Points([&](auto& points) { raster.drawPoints(eachCell, points); });
        return;
    }
    // A view that is not finite has no box: every cell through the view.
    const double halfWidth = s.x * 0.5;
    const double halfHeight = s.y * 0.5;
    ConwayLG_forEach(&state.current, [&](const ConwayLGCell_t* cell) {
        Vector2_t p;
        Vector2_set(&p, cell->x, cell->y);
        Vector2_apply(&p, view);
        if (ellipses)
            canvas.Ellipse(Trunc(p.x - halfWidth), Trunc(p.y - halfHeight), Trunc(p.x + halfWidth),
                           Trunc(p.y + halfHeight));
        else
            canvas.Point(Trunc(p.x), Trunc(p.y));
    });
}

void TForm_Marovine::Button_ConwayLGAnimClick(QObject* Sender) {
    try {
        Timer_ConwayLG->SetEnabled(!Timer_ConwayLG->Enabled());
    } catch (...) {
        // A timer that could not be started is stopped, as it was.
        Timer_ConwayLG->SetEnabled(false);
        throw;
    }
    Button_ConwayLGAnim->setText(Timer_ConwayLG->Enabled() ? QStringLiteral("Disable")
                                                           : QStringLiteral("Active"));
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::Button_ConwayLGResetClick(QObject* Sender) {
    replaceWorld(&state.current, &state.saved);
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::Button_ConwayLGStepClick(QObject* Sender) {
    ConwayLG_step(&state.current);
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::Button_ConwayLGAdjustClick(QObject* Sender) {
    const double size = std::min(Image_ConwayLG->width(), Image_ConwayLG->height());
    Vector2_t offset;
    double scale;
    if (!state.current.head) {
        Vector2_set(&offset, 0.0, 0.0);
        scale = Trunc(0.025 * size);
        if (scale == 0)
            scale = 0.025 * size;
    } else {
        const ConwayLGCell_t* first = state.current.head;
        double minX = first->x, maxX = first->x, minY = first->y, maxY = first->y;
        for (const ConwayLGCell_t* cell = first->next; cell; cell = cell->next) {
            const double x = cell->x, y = cell->y;
            if (x <= minX)
                minX = x;
            if (x >= maxX)
                maxX = x;
            if (y <= minY)
                minY = y;
            if (y >= maxY)
                maxY = y;
        }
        double extent = std::max(maxX - minX, maxY - minY);
        if (extent <= 30)
            extent = 30;
        extent = extent + 10;
        Vector2_set(&offset, -(minX + maxX) * 0.5, -(minY + maxY) * 0.5);
        scale = Trunc(size / extent);
        if (scale == 0)
            scale = size / extent;
    }
    // The view changes once its text is in the field, so that a text that
    // cannot be had leaves both as they were.
    Edit_ConwayLGScale->setText(FloatToStr(scale));
    state.offset = offset;
    state.scale = scale;
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::Edit_ConwayLGScaleReturnPressed(QObject* Sender) {
    state.scale = StrToFloat(Edit_ConwayLGScale->text());
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::Edit_ConwayLGWaitReturnPressed(QObject*) {
    // A negative entry is kept as its 32-bit pattern: -1 waits 4294967295 ms.
    const auto interval = static_cast<uint32_t>(StrToInt(Edit_ConwayLGWait->text()));
    const uint32_t before = Timer_ConwayLG->Interval();
    try {
        Timer_ConwayLG->SetInterval(interval);
    } catch (...) {
        // A running timer that could not be started again with the new
        // interval is stopped, and keeps the interval it had.
        Timer_ConwayLG->SetEnabled(false);
        Timer_ConwayLG->SetInterval(before);
        Button_ConwayLGAnim->setText(QStringLiteral("Active"));
        throw;
    }
}

void TForm_Marovine::Panel_ConwayLGAnimResize(QObject* Sender) {
    // The old bitmap goes only once the new one is the picture, so a failed
    // allocation leaves the drawing area as it was.
    auto fresh = std::make_unique<TBitmap>();
    fresh->SetWidth(Image_ConwayLG->DevicePixels(Panel_ConwayLGAnim->width()));
    fresh->SetHeight(Image_ConwayLG->DevicePixels(Panel_ConwayLGAnim->height()));
    Image_ConwayLG->SetPicture(*fresh);
    bitmap = std::move(fresh);
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::Image_ConwayLGMouseDown(QObject*, TMouseButton Button, Qt::KeyboardModifiers,
                                             int X, int Y) {
    if (Button != TMouseButton::Left)
        return;
    // The pointer to the device pixel, in the layout's pixels: X and Y
    // themselves at a factor of 1, so that a drag follows the pointer to
    // the screen's pixel at any factor.
    const QPointF at = Image_ConwayLG->LayoutPointer(X, Y);
    Vector2_set(&state.dragAnchor, at.x(), at.y());
    state.dragState = 1;
}

void TForm_Marovine::Image_ConwayLGMouseMove(QObject* Sender, Qt::KeyboardModifiers, int X, int Y) {
    if (state.dragState == -1)
        return;
    const QPointF at = Image_ConwayLG->LayoutPointer(X, Y);
    if (at.x() != state.dragAnchor.x || at.y() != state.dragAnchor.y) {
        Vector2_t d = state.dragAnchor;
        Vector2_sub(&d, at.x(), at.y());
        // Without an inverse (scale 0) the view stays where it is.
        if (Vector2_unapplyLinear(&d, layoutView))
            Vector2_sub(&state.offset, d);
        Vector2_set(&state.dragAnchor, at.x(), at.y());
        state.dragState = 0;
    }
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::Image_ConwayLGMouseUp(QObject* Sender, TMouseButton, Qt::KeyboardModifiers,
                                           int X, int Y) {
    const bool toggle = state.dragState != 0;
    // The press is over even if the edit below fails.
    state.dragState = -1;
    if (toggle) {
        // The cell whose drawn box holds the pointer, found in the picture's
        // pixels; without an inverse (scale 0) no cell is under it.
        const QPointF at = Image_ConwayLG->DevicePointer(X, Y);
        Vector2_t pointer;
        Vector2_set(&pointer, at.x(), at.y());
        int32_t x, y;
        if (CellUnderPointer(view, pointer, &x, &y))
            toggleCell(x, y);
    }
    Timer_ConwayLGTimer(Sender);
}

void TForm_Marovine::toggleCell(int32_t x, int32_t y) {
    const bool recording = !Timer_ConwayLG->Enabled();
    if (ConwayLG_find(&state.current, x, y)) {
        if (!recording) {
            ConwayLG_remove(&state.current, x, y);
            return;
        }
        // saved is copied before the cell goes, and the copy loses it too:
        // a copy that fails leaves both worlds as they were.
        ConwayLG_t edited = reversedCopy(&state.current);
        ConwayLG_remove(&edited, x, y);
        ConwayLG_remove(&state.current, x, y);
        ConwayLG_replaceWith(&state.saved, &edited);
        return;
    }
    ConwayLG_add(&state.current, x, y);
    if (!recording)
        return;
    try {
        replaceWorld(&state.saved, &state.current);
    } catch (...) {
        // Removal needs no memory: the new cell, at the front, is taken back.
        ConwayLG_remove(&state.current, x, y);
        throw;
    }
}
