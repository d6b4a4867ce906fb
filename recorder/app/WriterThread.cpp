// The writer thread of a recording: drains the frame queue into the
// compressed video stream and tells the main window when it is over.
#include "recorder/app/RavloDlg.h"

#include "recorder/capture/BufferDialogs.h"

#include <win32/com.h>

UINT CRavloDlg::WriterThread(LPVOID parameter)
{
    auto* window = static_cast<CRavloDlg*>(parameter);
    HRESULT com = CoInitialize(nullptr);
    UINT failed = window->RunWriter();
    if (SUCCEEDED(com))
        CoUninitialize();
    // The flags before the message: the capture timer stops waiting for a
    // slot once it sees the writer has ended. The message is the last act.
    window->m_bWriterEnded = 1;
    ::PostMessageA(window->GetSafeHwnd(), kRecordingEnded, failed, 0);
    return 0;
}

HRESULT CRavloDlg::WriteVideoSample(LONG frame, void* bits, LONG bytes)
{
    // No flags: the compressor decides the key frames.
    return AVIStreamWrite(m_pVideoStream, frame, 1, bits, bytes, 0, nullptr, nullptr);
}

UINT CRavloDlg::RunWriter()
{
    int reported = -1;
    for (;;) {
        int filled = m_fifo.GetFilledCount();
        if (m_pBufferUsageDlg && filled != reported) {
            ::PostMessageA(m_pBufferUsageDlg->GetSafeHwnd(), CBufferUsageDialog::kUsage, static_cast<WPARAM>(filled),
                           m_bWriteFailed ? 1 : 0);
            reported = filled;
        }
        FifoFrameSlot* slot = m_fifo.WaitReadSlot();
        if (!slot)
            continue;
        if (slot->pNewFormat) {
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(slot->pNewFormat);
            AVIStreamSetFormat(m_pVideoStream, slot->nFramePos, slot->pNewFormat,
                               static_cast<LONG>(header->biSize + 4 * header->biClrUsed));
            delete[] slot->pNewFormat;
            slot->pNewFormat = nullptr;
        }
        HRESULT written
            = WriteVideoSample(slot->nFramePos, slot->pBits, static_cast<LONG>(m_pFrameFormat->biSizeImage));
        if (written != AVIERR_OK) {
            // The flags first: the capture timer stops taking frames, and
            // the main thread shows the message when the end arrives.
            m_bWriteFailed = 1;
            m_bWriteError = 1;
            if (m_pBufferUsageDlg)
                ::PostMessageA(m_pBufferUsageDlg->GetSafeHwnd(), CBufferUsageDialog::kUsage,
                               static_cast<WPARAM>(m_fifo.GetFilledCount()), 1);
            return 1;
        }
        if (slot->bLastFrame)
            return 0;
        m_fifo.CommitRead();
    }
}
