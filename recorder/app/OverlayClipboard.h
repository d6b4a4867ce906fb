// The blocks of the project's two clipboard formats, "LTOverlayObject" (an
// overlay with its actions and, for a video clip, its streams) and
// "LTMediaStreamObject" (a still image stream with its overlays): each is one
// block of the binary property store, as the store writes it for the copied
// object and what that object stores with itself.
//
// A block may come from any program (the X11 clipboard, a drag), so reading
// one is careful: a bounded size, a structure checked before the store sees
// it, only the classes the format can hold, every loaded object given a new
// identity in a manager of its own (a reference to an object outside the
// block finds nothing), a block that names a live object of the project
// refused, and a block without the object its format promises refused.
// A refused block changes nothing.
#pragma once

#include "persist/Ormet.h"

#include <cstddef>
#include <memory>
#include <vector>

class CSolidBackgroundStream;
class IAction;
class IMediaStream;
class IOverlay;

namespace overlay_clipboard {

enum class Kind { Overlay, MediaStream };

// Larger blocks are refused unread.
inline constexpr size_t kMaxBlock = 4 * 1024 * 1024;

// The block of an object and what it stores with itself; empty when it
// could not be written.
std::vector<unsigned char> WriteBlock(CPersistentObject& object);

// The ids of a block's objects and every 16-byte binary value of its
// properties (the references among them); false when the block is not one
// the store wrote (a count or length past its end, an unknown value type).
bool ScanBlock(const void* data, size_t size, std::vector<GUID>& objects, std::vector<GUID>& sixteenByteValues);

// The objects of one block, held by this object until they are taken.
class CLoadedBlock {
public:
    CLoadedBlock();
    ~CLoadedBlock();
    CLoadedBlock(const CLoadedBlock&) = delete;
    CLoadedBlock& operator=(const CLoadedBlock&) = delete;

    // Reads a block of the kind (once: a second call frees the first
    // one's objects); `project`, when given, is the manager whose
    // live objects a block may not name. False (holding nothing usable)
    // for a refused block.
    bool Load(const void* data, size_t size, Kind kind, CPOM* project);
    // The overlays that belong to no still image stream, and for a media
    // stream block its still image stream.
    const std::vector<IOverlay*>& Overlays() const { return m_topOverlays; }
    CSolidBackgroundStream* Stream() const { return m_pStream; }
    // Every loaded object into the manager (keeping its new id). The
    // holds of this object stay until it goes, so whatever nothing else
    // took by then is freed.
    void MoveInto(CPOM& pom);

private:
    void Free();

    std::unique_ptr<CFactory> m_factory;
    std::unique_ptr<CPOM> m_pom;
    std::vector<IOverlay*> m_overlays;
    std::vector<IOverlay*> m_topOverlays;
    std::vector<IMediaStream*> m_streams;
    std::vector<IAction*> m_actions;
    CSolidBackgroundStream* m_pStream { nullptr };
};

} // namespace overlay_clipboard
