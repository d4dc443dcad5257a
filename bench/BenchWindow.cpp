#include "bench/BenchWindow.h"

#include "platform/TImage.h"
#include "platform/TTimer.h"

#include <QEvent>
#include <QWindow>

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    // Counts and passes on: the base class answers false, so the image still gets the event and
    // paints.
    if (event->type() == QEvent::Paint)
        ++paints;
    return QObject::eventFilter(watched, event);
}

BenchWindow::~BenchWindow() {
    // The form is destroyed here, and application_ after this body, so the window does not outlive
    // its application.
    form_.reset();
    Form_Marovine = nullptr;
}

bool BenchWindow::open(Bench& bench, int scaleFactor) {
    // Qt reads both variables while the application is constructed, so they must be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (scaleFactor > 0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scaleFactor));
    application_ = std::make_unique<TApplication>(argc_, argv_);
    form_ = std::make_unique<TForm_Marovine>(nullptr);
    Form_Marovine = form_.get();
    form_->show();
    const auto start = Clock::now();
    // Gives up after about 10 s. windowHandle() is null until the native window exists, so it is
    // tested first.
    while (!(form_->windowHandle() && form_->windowHandle()->isExposed()) &&
           secondsSince(start) < 10)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    if (!form_->windowHandle() || !form_->windowHandle()->isExposed()) {
        bench.problem("the window was not exposed offscreen");
        return false;
    }
    if (form_->Image_ConwayLG->width() != 428 || form_->Image_ConwayLG->height() != 428) {
        bench.problem("the drawing area is " + std::to_string(form_->Image_ConwayLG->width()) +
                      "x" + std::to_string(form_->Image_ConwayLG->height()) + ", not 428x428");
        return false;
    }
    form_->Image_ConwayLG->installEventFilter(&counter_);
    return true;
}

Row measureTick(Bench& bench, BenchWindow& window, const Cells& cells, double scale, int reps,
                int* timedPaints, bool inARow, bool redrawOnly) {
    TForm_Marovine& form = window.form();
    form.state.scale = scale;
    Vector2_set(&form.state.offset, 0.0, 0.0);
    // The picture a first step's tick draws over is the next generation's,
    // as in the running animation, where one picture follows another: the
    // window writes and repaints only what changed, and a tick that drew
    // what was already shown would ask for no repaint at all.
    Cells next;
    if (!inARow) {
        setList(&form.state.current, cells);
        ConwayLG_step(&form.state.current);
        next = listOf(form.state.current);
    }
    Row row;
    for (int r = 0; r < reps; ++r) {
        if (!inARow) {
            setList(&form.state.current, next);
            form.Timer_ConwayLGTimer(nullptr);
            QCoreApplication::processEvents();
        }
        if (!inARow || r == 0)
            setList(&form.state.current, cells);
        QCoreApplication::processEvents();
        const std::size_t stepped = inARow ? walk(form.state.current).cells : cells.size();
        row.walkNs.push_back(walkNsPerCell(form.state.current));
        const int paintsBefore = window.paints();
        const auto start = Clock::now();
        form.Timer_ConwayLGTimer(redrawOnly ? nullptr : form.Timer_ConwayLG);
        // The repaint the tick asks for, of what it changed, as the event
        // loop gives it.
        QCoreApplication::processEvents();
        row.costNs.push_back(1e9 * secondsSince(start) / static_cast<double>(stepped));
        *timedPaints += window.paints() - paintsBefore;
        // In a row, a tick where nothing in view changed leaves the picture
        // as it was and asks for no repaint.
        if (!inARow && window.paints() == paintsBefore)
            bench.problem("no paint event reached the image during a tick of " +
                          std::to_string(cells.size()) + " cells");
        row.cellsAfter = walk(form.state.current).cells;
        QCoreApplication::processEvents();
    }
    ConwayLG_clear(&form.state.current);
    return row;
}

// The cells must not be empty, since their number is the divisor.
double shareOnPicture(const TForm_Marovine& form, const Cells& cells) {
    const int w = form.Image_ConwayLG->width(), h = form.Image_ConwayLG->height();
    std::size_t on = 0;
    for (auto [x, y] : cells) {
        Vector2_t p;
        Vector2_set(&p, x, y);
        Vector2_apply(&p, form.view);
        // Adds 0 or 1. The bounds are half-open: with w = 428, p.x = 427.9 counts and 428 does
        // not.
        on += p.x >= 0 && p.x < w && p.y >= 0 && p.y < h;
    }
    return static_cast<double>(on) / static_cast<double>(cells.size());
}
