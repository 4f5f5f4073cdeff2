/*
 * Shares a block of memory with the X server, so that a picture drawn there reaches the window
 * without being sent through the connection. Opening makes a connection of its own to the display
 * of SDL's window, and gives null where the window's pixels are not laid out as 0xRRGGBB. For each
 * frame the caller asks for the pixels, draws, then sends; asking again first waits until the
 * server is done with the last send. An error on the connection sets a flag that the handler and
 * the frame share, and from then on no pixels are given and nothing is sent.
 */
#include "platform/sdl/shm_frame.h"

#if defined(TB_HAVE_X11) && defined(TB_HAVE_XSHM)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace tb {

#if defined(TB_HAVE_X11) && defined(TB_HAVE_XSHM)
namespace {

// Errors on the frame's own connection end the frame, not the program (Xlib's default would
// exit): a remote server refuses the shared memory, or the window went away. Others go on.
::Display* ownConnection = nullptr;
bool ownFailed = false;
XErrorHandler previousHandler = nullptr;

int onXError(::Display* x, XErrorEvent* e) {
  if (x != nullptr && x == ownConnection) {
    ownFailed = true;
    return 0;
  }
  return previousHandler ? previousHandler(x, e) : 0;
}

bool littleEndian() {
  const std::uint32_t probe = 1;
  return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}

class XShmFrame : public ShmFrame {
 public:
  // The extension's events are numbered from a base known only at run time, so the type of the
  // completion event is worked out here.
  XShmFrame(::Display* x, Window window, Visual* visual, int depth)
      : x_(x), window_(window), visual_(visual), depth_(depth), completion_(XShmGetEventBase(x) + ShmCompletion) {
    gc_ = XCreateGC(x_, window_, 0, nullptr);
  }
  ~XShmFrame() override {
    drop();
    if (gc_) XFreeGC(x_, gc_);
    // Errors still under way arrive while ownConnection names this connection; once it is cleared
    // they would go to the previous handler.
    XSync(x_, False);
    ownConnection = nullptr;
    XCloseDisplay(x_);
  }

  std::uint32_t* pixels(int w, int h, std::size_t& pitch, bool* fresh) override {
    if (ownFailed || w <= 0 || h <= 0) return nullptr;
    *fresh = false;
    if (!image_ || w != image_->width || h != image_->height) {
      drop();
      if (!make(w, h)) return nullptr;
      *fresh = true;
    }
    settle();
    // Settling may have brought in an error from the last send, so the flag is looked at again.
    if (ownFailed) return nullptr;
    // The pitch is counted in pixels, not bytes: a row of 3840 bytes gives 960.
    pitch = static_cast<std::size_t>(image_->bytes_per_line) / sizeof(std::uint32_t);
    return reinterpret_cast<std::uint32_t*>(image_->data);
  }

  void send(int x, int y, int w, int h) override {
    if (!image_ || ownFailed || w <= 0 || h <= 0) return;
    // The last argument asks for the completion event that settle waits for.
    XShmPutImage(x_, window_, gc_, image_, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), True);
    XFlush(x_);
    sent_ = true;
  }

 private:
  // Until the server has taken the last frame, its memory is not drawn on. Its completion has
  // mostly come by then; if not, one round trip brings it (or the error that took its place).
  void settle() {
    if (!sent_) return;
    XEvent e;
    if (!XCheckTypedEvent(x_, completion_, &e)) {
      XSync(x_, False);
      XCheckTypedEvent(x_, completion_, &e);
    }
    sent_ = false;
  }

  bool make(int w, int h) {
    image_ = XShmCreateImage(x_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                             static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!image_) return false;
    if (image_->bits_per_pixel != 32) {
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(h),
                            IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    const bool mapped = segment_.shmaddr != reinterpret_cast<char*>(-1);
    if (mapped) XShmAttach(x_, &segment_);
    // The attach request is only queued until here. The round trip lets the server attach before
    // the segment is marked for removal, and brings a refusal into ownFailed before it is tested.
    XSync(x_, False);
    // Gone from the system once both sides let go, whatever happens to the program.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!mapped || ownFailed) {
      if (mapped) shmdt(segment_.shmaddr);
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
      return false;
    }
    return true;
  }

  void drop() {
    if (!image_) return;
    // A completion left in the queue would be taken for that of the next image's first frame.
    settle();
    XShmDetach(x_, &segment_);
    XSync(x_, False);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    sent_ = false;
  }

  ::Display* x_;
  Window window_;
  Visual* visual_;
  int depth_;
  int completion_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool sent_ = false;  // a frame sent whose completion has not come
};

}  // namespace

std::unique_ptr<ShmFrame> ShmFrame::open(SDL_Window* window) {
  // Any value that is not empty turns sharing off, even "0".
  if (const char* off = SDL_getenv("TB_NO_XSHM"); off && *off) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  ::Display* x = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!x) return nullptr;
  int major = 0, minor = 0;
  Bool pixmaps = False;
  XWindowAttributes attributes{};
  const bool fit = XShmQueryVersion(x, &major, &minor, &pixmaps) &&
                   XGetWindowAttributes(x, info.info.x11.window, &attributes) && attributes.visual &&
                   (attributes.visual->c_class == TrueColor || attributes.visual->c_class == DirectColor) &&
                   attributes.visual->red_mask == 0xff0000 && attributes.visual->green_mask == 0xff00 &&
                   attributes.visual->blue_mask == 0xff && ImageByteOrder(x) == (littleEndian() ? LSBFirst : MSBFirst);
  if (!fit) {
    XCloseDisplay(x);
    return nullptr;
  }
  // Installed once for the whole program: a second time, previousHandler would become onXError
  // itself and an error on another connection would recurse without end.
  static const bool installed = [] {
    previousHandler = XSetErrorHandler(onXError);
    return true;
  }();
  (void)installed;
  ownConnection = x;
  ownFailed = false;
  return std::make_unique<XShmFrame>(x, info.info.x11.window, attributes.visual, attributes.depth);
}
#else
std::unique_ptr<ShmFrame> ShmFrame::open(SDL_Window*) { return nullptr; }
#endif

}  // namespace tb
