#include "app/window/main_form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <array>
#include <mutex>

#include "app/graph/decoding/file_head_type.h"
#include "app/graph/decoding/not_a_movie.h"
#include "app/graph/decoding/special_file.h"
#include "app/graph/pipeline/movie_trial.h"
#include "app/window/busy_cursor.h"
#include "app/window/ds_track_bar.h"
#include "app/window/file_open_error.h"
#include "app/window/frame_views.h"
#include "app/window/last_movie_folder.h"
#include "app/window/movie_file_filters.h"
#include "app/window/paint_box32.h"
#include "app/window/play_pause_button.h"
#include "app/window/player_commands.h"
#include "app/window/player_keys.h"
#include "app/window/time_display.h"
#include "app/window/video_window.h"
#include "frame/bitmap_lock.h"
#include "frame/frame_capture.h"
#include "quadrelle/exceptions.h"

namespace quadrelle {

namespace {

// The window as designed, at 96 pixels per inch.
constexpr QPoint kDesignPosition(797, 199);
constexpr QSize kDesignClientSize(757, 624);
constexpr QRect kButtonGeometry(4, 4, 75, 25);

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent), fileChoice_([this] { return ExecuteOpenDialog(); }) {
  setWindowTitle(QStringLiteral("Quadrelle Demo"));
  CreateControls();
  CreateOpenDialog();
  ConnectComponents();
  CreatePlayerControls();
  PlaceWindow();
  setAcceptDrops(true);
  // The layout is complete: the graph builds itself, so the preloaded filters, the frame tap
  // and the renderer exist before the window is shown.
  FilterGraph.SetActive(true);
  FrameBitmap = std::make_unique<TBitmap32>();
  FrameBitmap->SetStretchFilter(sfDraft);
}

TMainForm::~TMainForm() {
  // Normally the close handler has done this already. Only a stopped, inactive graph
  // guarantees that no frame is being delivered into the bitmap released below. A destructor
  // cannot report a failure, and deactivation releases the graph whatever Stop said.
  if (FilterGraph.Active()) {
    try {
      FilterGraph.Stop();
    } catch (...) {
    }
    FilterGraph.SetActive(false);
  }
  FrameBitmap.reset();
}

void TMainForm::CreateControls() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Button1 = new QPushButton(QStringLiteral("&Open"), Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(kButtonGeometry);
  // Reached with Tab, never by a click, so that the keys keep their meaning after a click.
  Button1->setFocusPolicy(Qt::TabFocus);
  PlayButton = new TPlayPauseButton(Panel1);
  TrackBar = new TDSTrackBar(Panel1);
  TrackBar->setObjectName(QStringLiteral("TrackBar"));
  TrackBar->setFocusPolicy(Qt::TabFocus);
  TrackBar->setRange(0, 0);
  TimeDisplay = new TTimeDisplay(*TrackBar, Panel1);
  setTabOrder(Button1, TrackBar);

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel3 = new QFrame(Panel2);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  VideoWindow = new TVideoWindow(Panel3);
  VideoWindow->Picture()->OnPaintBuffer = TPaintBufferEvent::Bind<&TMainForm::PaintBuffer>(this);
  Stage3 = CreateStage(Panel3, "Stage3");
  Stage2 = CreateStage(Panel2, "Stage2");
  Stage1 = CreateStage(this, "Stage1");
  frameViews_ =
      std::make_unique<TFrameViews>(*this, std::array{Stage1, Stage2, Stage3}, *VideoWindow);
}

TPaintBox32* TMainForm::CreateStage(QWidget* parent, const char* name) {
  auto* stage = new TPaintBox32(parent);
  stage->setObjectName(QString::fromLatin1(name));
  stage->OnPaintBuffer = TPaintBufferEvent::Bind<&TMainForm::PaintBuffer>(this);
  return stage;
}

void TMainForm::CreateOpenDialog() {
  OpenDialog = new QFileDialog(this, QStringLiteral("Open Movie"));
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setNameFilters(MovieFileFilters());
  OpenDialog->setDefaultSuffix(QStringLiteral("avi"));
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Qt's own dialog behaves the same on every desktop and under a bare X server.
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
}

void TMainForm::ConnectComponents() {
  // Queued, so that the open command runs from the event loop rather than inside the button's
  // mouse handling: an error it raises then reaches the application's handler without
  // unwinding through the toolkit's input code.
  connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click, Qt::QueuedConnection);
  FilterGraph.Attach(*TrackBar);
  AviSplitter.SetBaseFilter(bfAviSplitter);
  FilterGraph.Attach(AviSplitter);
  AVIDecompressor.SetBaseFilter(bfAviDecompressor);
  FilterGraph.Attach(AVIDecompressor);
  SampleGrabber.SetOnBuffer(TSampleGrabber::TOnBuffer::Bind<&TMainForm::SampleGrabberBuffer>(this));
  SampleGrabber.SetOnFrame(TSampleGrabber::TOnFrame::Bind<&TMainForm::SampleGrabberFrame>(this));
  FilterGraph.Attach(SampleGrabber);
  FilterGraph.Attach(*VideoWindow);
  connect(VideoWindow, &TVideoWindow::PauseToggleRequested, this, &TMainForm::TogglePause,
          Qt::QueuedConnection);
  FilterGraph.Attach(PlayState);
}

void TMainForm::CreatePlayerControls() {
  connect(PlayButton, &QToolButton::clicked, this, &TMainForm::TogglePause, Qt::QueuedConnection);
  connect(&PlayState, &TPlayState::PlaybackChanged, PlayButton, &TPlayPauseButton::Show);
  // The bar follows the graph once a second while it plays; after an open, a seek or a step it
  // shows the new position at once, paused too, and the time beside it follows.
  connect(&PlayState, &TPlayState::PositionSettled, TrackBar, &TDSTrackBar::FollowGraph);
  playerCommands_ = std::make_unique<TPlayerCommands>(*this);
  // Owned by the window, as a child.
  new TPlayerKeys(*this, *playerCommands_);
}

void TMainForm::PlaceWindow() {
  resize(kDesignClientSize);
  AlignControls();
  // The designed place, moved in only as far as needed when the screen is too small for it.
  QPoint position = kDesignPosition;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    position.setX(
        std::max(available.left(), std::min(position.x(), available.right() + 1 - width())));
    position.setY(
        std::max(available.top(), std::min(position.y(), available.bottom() + 1 - height())));
  }
  move(position);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TMainForm::FormResize() { AlignControls(); }

void TMainForm::AlignControls() {
  const TWindowLayout layout = WindowLayout(size(), shownViews_);
  Panel1->setGeometry(layout.Panel1);
  PlayButton->setGeometry(layout.PlayButton);
  TrackBar->setGeometry(layout.TrackBar);
  TimeDisplay->setGeometry(layout.TimeDisplay);
  Panel2->setGeometry(layout.Panel2);
  Panel3->setGeometry(layout.Panel3);
  VideoWindow->setGeometry(layout.VideoWindow);
  Stage3->setGeometry(layout.Stage3);
  Stage2->setGeometry(layout.Stage2);
  Stage1->setGeometry(layout.Stage1);
}

void TMainForm::ShowViews(TShownViews shown) {
  shownViews_ = shown;
  AlignControls();
}

std::optional<QString> TMainForm::ExecuteOpenDialog() {
  if (OpenDialog->exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = OpenDialog->selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front();
}

void TMainForm::Button1Click() {
  OpenDialog->setDirectory(LastMovieFolder());
  const std::optional<QString> fileName = fileChoice_();
  if (fileName) OpenMovie(*fileName);
}

// Goes by whether the movie plays, not by whether it was paused: after a Play that failed the
// movie is neither, and the key or a click must still set it going. At the end the graph still
// plays, with nothing left to play, so it goes back to the start.
void TMainForm::TogglePause() {
  if (PlayState.Playback() == pbEnded)
    playerCommands_->SeekToStart();
  else if (FilterGraph.Playing())
    FilterGraph.Pause();
  else if (FilterGraph.Rendered())
    FilterGraph.Play();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// The file manager waits for the drop to end; the movie opens afterwards, from the event loop,
// like a click on the button.
void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty()) return;
  event->acceptProposedAction();
  QMetaObject::invokeMethod(
      this, [this, url = urls.front()] { OpenDroppedMovie(url); }, Qt::QueuedConnection);
}

void TMainForm::OpenDroppedMovie(const QUrl& url) {
  if (!url.isLocalFile())
    throw Exception("Only movies on this computer can be opened, not " +
                    url.toDisplayString().toStdString());
  OpenMovie(url.toLocalFile());
}

// Whatever fails names the file, beside the message.
void TMainForm::OpenMovie(const QString& fileName) try {
  // Told before anything is stopped, so that what plays goes on.
  RefuseSpecialFile(fileName);
  const TGstCapsHandle headType = TypeOfFileHead(QFile::encodeName(fileName).constData());
  if (const std::optional<std::string> kind = WhatTheFileIsInstead(fileName, headType.Get()))
    throw Exception(fileName.toStdString() + " is " + *kind + ", not a movie");
  // Rendering waits for the movie's first picture, which can take seconds.
  const TBusyCursor busy;
  TryMovie(fileName, headType.Get());
  FilterGraph.Stop();
  FilterGraph.SetActive(false);
  FilterGraph.ClearGraph();
  FilterGraph.SetActive(true);
  FilterGraph.RenderFile(fileName, headType.Get());
  RememberMovieFolder(fileName);

  int videoWidth = 0;
  int videoHeight = 0;
  if (!FilterGraph.GetVideoSize(videoWidth, videoHeight)) videoWidth = videoHeight = 0;
  {
    // No graph runs at this point, yet the size is still changed under the lock: every access
    // to the frame bitmap's size or pixels holds it, with no exception to reason about.
    TBitmapLock frameLock(*FrameBitmap);
    std::lock_guard guard(frameLock);
    FrameBitmap->SetSize(videoWidth, videoHeight);
  }
  // Nothing of the last movie stays on show: a movie without video paints nothing over it.
  frameViews_->Clear();
  ShowFrameSize();
  FilterGraph.Play();
} catch (...) {
  RethrowNamingFile(fileName);
}

void TMainForm::ShowFrameSize() {
  int width = 0;
  int height = 0;
  {
    TBitmapLock frameLock(*FrameBitmap);
    std::lock_guard guard(frameLock);
    width = FrameBitmap->Width();
    height = FrameBitmap->Height();
  }
  setWindowTitle(QStringLiteral("%1 x %2").arg(width).arg(height));
}

void TMainForm::FrameCaptured(const TCaptureResult& result) {
  // A picture size that changed mid-stream reaches the caption from the window thread. The
  // caption is read from the frame bitmap when the request runs, so a request that outlives
  // its movie (posted just before an open stopped it) shows the size of what is open now.
  if (result.Resized)
    QMetaObject::invokeMethod(this, &TMainForm::ShowFrameSize, Qt::QueuedConnection);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TMainForm::FormClose() {
  FilterGraph.Stop();
  FilterGraph.SetActive(false);
}

// Runs on the streaming thread, under the frame tap's delivery lock.
void TMainForm::SampleGrabberBuffer(TSampleGrabber*, double, const void* buffer,
                                    std::int32_t bufferLength, const TFrameLayout& layout) {
  FrameCaptured(CaptureCopiedFrame(*FrameBitmap, buffer, bufferLength, layout, FrameViews()));
}

// Runs on the streaming thread, under the frame tap's delivery lock.
void TMainForm::SampleGrabberFrame(TSampleGrabber*, double, const TFrameWriter& frame) {
  FrameCaptured(CaptureWrittenFrame(*FrameBitmap, frame, FrameViews()));
}

std::array<TRepaintTarget*, 1> TMainForm::FrameViews() const { return {frameViews_.get()}; }

// Every view of the frame paints from the first paint that finds it out of date.
void TMainForm::PaintBuffer(TPaintBox32* sender) {
  frameViews_->PaintStaleViews(sender, FrameBitmap.get(), SampleGrabber.PixelAspect());
}

}  // namespace quadrelle
