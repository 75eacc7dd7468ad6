/*
 * Grabs a window's pixels from the X server over a fresh connection and converts each one to RGB
 * through the image's channel masks. prepareXlib must run before any X call. grab requires the
 * window to be viewable and throws when it is not or when the image cannot be read.
 */
#include "WindowCapture.h"

#include "HostError.h"
#include "XDisplayConnection.h"

#include <X11/Xutil.h>

#include <memory>

namespace
{
// Scales one colour channel of an X pixel, whatever its mask, to 8 bits.
struct ChannelMask
{
    // shift counts the mask's trailing zero bits, and maximum is the mask moved down by them. For
    // example, 0xff0000 gives shift 16 and maximum 255, and 0xf800 gives shift 11 and maximum 31.
    explicit ChannelMask (unsigned long mask)
    {
        while (mask != 0 && (mask & 1u) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        maximum = mask;
    }

    juce::uint8 read (unsigned long pixel) const
    {
        // Two returns: a conditional would pass through int, which gcc flags in sanitizer builds.
        if (maximum == 0)
            return 0;

        // For example, with a 5-bit channel, 31 reads as 255 and 16 as 131.
        return static_cast<juce::uint8> (((pixel >> shift) & maximum) * 255u / maximum);
    }

    int shift = 0;
    unsigned long maximum = 0;
};

// Returning 0 lets Xlib carry on, so the failing call's own result reports the error instead of
// the process ending.
int ignoreProtocolError (Display*, XErrorEvent*)
{
    return 0;
}

struct ImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};
} // namespace

void WindowCapture::prepareXlib()
{
    // XInitThreads must come before any other Xlib call for its locking to cover every connection.
    XInitThreads();
    XSetErrorHandler (ignoreProtocolError);
}

juce::Image WindowCapture::grab (void* nativeWindowHandle)
{
    XDisplayConnection display;
    const auto window = XDisplayConnection::windowOf (nativeWindowHandle);
    // XSync makes the server handle every earlier request, so the attributes read next are
    // current.
    XSync (display.get(), False);

    XWindowAttributes attributes {};

    // IsViewable requires the window and all of its ancestors to be mapped, and XGetImage fails on
    // any window that is not.
    if (XGetWindowAttributes (display.get(), window, &attributes) == 0 || attributes.map_state != IsViewable)
        throw HostError ("the editor's window is not on the screen");

    // The all-ones plane mask reads every bit, and ZPixmap gives the layout that XGetPixel reads.
    // XDestroyImage frees the image on every path.
    std::unique_ptr<XImage, ImageDestroyer> pixels (XGetImage (display.get(), window, 0, 0,
                                                               static_cast<unsigned int> (attributes.width),
                                                               static_cast<unsigned int> (attributes.height),
                                                               ~0UL, ZPixmap));

    if (pixels == nullptr)
        throw HostError ("cannot read the editor's window from the X server");

    const ChannelMask red (pixels->red_mask), green (pixels->green_mask), blue (pixels->blue_mask);
    // The image is not cleared because the loop below writes every pixel.
    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < attributes.height; ++y)
    {
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels.get(), x, y);
            bitmap.setPixelColour (x, y, juce::Colour (red.read (pixel), green.read (pixel), blue.read (pixel)));
        }
    }

    return image;
}
