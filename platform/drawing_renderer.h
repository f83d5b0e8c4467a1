#pragma once
#include <functional>
#include <string>

// How CAD drawings become PDF before they are printed: a DXF through ezdxf's
// drawing add-on, a DWG through the converter the operator names.
struct DrawingRendering {
    // The interpreter that runs the DXF renderer: the one Debian's
    // python3-ezdxf and python3-matplotlib are installed for.
    std::string dxfRenderer = "/usr/bin/python3";
    // The operator's program line for DWG drawings; empty = none.
    std::string dwgConverter;
    // The time limit of one renderer or converter run, in seconds.
    int timeoutSeconds = 60;
    // Where renderers write (the folder tree's temporary folder).
    std::string workFolder;
    // The drawing's own file name: the renderer reads a copy of the drawing
    // under this name (a job may be under a claim name that hides its
    // extension). Empty = the drawing's path as it is.
    std::string inputName;
    // Called now and then while a renderer runs; may be empty.
    std::function<void()> whileWaiting;
    // Asked now and then: true ends the renderer at once (the program is to
    // stop). May be empty.
    std::function<bool()> stopRequested;
    // The most memory (address space) a renderer or converter may take, in
    // bytes; 0 = no limit of its own.
    long long memoryLimitBytes = 0;
};

// Whether the file begins as a DXF file does: the pair "0" "SECTION" after
// any "999" comments (an optional UTF-8 byte order mark before it), or the
// sentinel of a binary DXF.
bool LooksLikeDxf(const std::string& path);

// The PDF a renderer made of a drawing, in a folder of its own that goes with it.
class RenderedPdf {
  public:
    RenderedPdf() = default;
    ~RenderedPdf();
    RenderedPdf(const RenderedPdf&) = delete;
    RenderedPdf& operator=(const RenderedPdf&) = delete;

    const std::string& Path() const { return pdf_; }

    // Renders the drawing ("dxf" or "dwg") into a PDF. False, with the reason
    // in `why`, when it cannot: not a DXF, no converter for DWG, a renderer
    // that is missing, fails, runs past the time limit or writes no PDF.
    bool Render(const std::string& kind, const std::string& drawing, const DrawingRendering& how,
                std::string& why);

  private:
    void Remove();
    std::string folder_;
    std::string pdf_;
};
