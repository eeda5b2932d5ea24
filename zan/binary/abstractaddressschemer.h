#pragma once

#include <QtGlobal>

namespace Zan {

// Base of the family schemers, which place every block of an image for one preset. Families start the
// size at the header's 60 bytes and grow it block by block; an operation a family does not use
// answers 0.
class AbstractAddressSchemer
{
public:
    virtual ~AbstractAddressSchemer();

    virtual quint8 nInputs() const { return 0; }
    virtual quint8 nOutputs() const { return 0; }
    virtual quint8 nGroupItems() const { return 0; }
    virtual quint8 nHardwareoutputs() const { return 0; }
    virtual quint8 nBiquadsInput() const { return 0; }
    virtual quint8 nBiquadsOutput() const { return 0; }
    virtual quint8 nLimiterInput() const { return 0; }
    virtual quint8 nLimiterOutput() const { return 0; }
    virtual quint32 posDeviceBlock() const { return 0; }
    virtual quint32 posNameBlock() const { return 0; }
    virtual quint32 posGroupBlock() const { return 0; }
    virtual quint32 posInputBiquadBlock(quint8 input) const;
    virtual quint32 posInputLimiterBlock(quint8 input) const;
    virtual quint32 posInputName(quint8 input) const;
    virtual quint32 posInputFirBlock(quint8 input) const;
    // Bytes from the image start that the partial CRC covers.
    virtual quint32 partialCrcLength() const { return 0; }

    // Total image size in bytes.
    quint32 size() const { return m_size; }

protected:
    quint32 m_size = 60;
};

} // namespace Zan
