// The SAS topology group: the four parameters (SASSATA, Location, Connect, DriveBay) that the SAS Ex node
// and the SAS vendor node share, to and from their 16-bit DeviceTopology word.
#include "NodeLayout.h"
#include "StorageNodes.h"
#include "TextScan.h"

namespace {

constexpr UINT16 SataDevice = 0x0010;
constexpr UINT16 External = 0x0020;
constexpr UINT16 Expanded = 0x0040;
constexpr unsigned ConnectShift = 6;
constexpr unsigned LocationShift = 5;

}  // namespace

namespace devicepath {

UINT16 SasTopologyFromText(const CHAR16 *SasSata, const CHAR16 *Location, const CHAR16 *Connect,
                           const CHAR16 *DriveBay) {
  if (MatchWord(SasSata, u"NoTopology")) return 0;
  const bool Sata = MatchWord(SasSata, u"SATA");
  if (!Sata && !MatchWord(SasSata, u"SAS")) return devicepath::FieldNumber<UINT16>(SasSata);

  // Bay n is kept as n - 1 in the high byte, in 16 bits: a bay above 256 loses its high bits.
  // A bay up to 256 is kept whole (as 0, or as n - 1 in the high byte); a larger one is tried by strict reading.
  const UINTN BayNumber = ScanNumber(DriveBay);
  if (BayNumber <= 256) ReportKeptBits(DriveBay, 64);
  const auto Bay = static_cast<UINT16>(BayNumber);
  UINT16 Topology = Bay == 0 ? 0x0001 : static_cast<UINT16>(((Bay - 1u) << 8) | 0x0002u);
  if (Sata) Topology |= SataDevice;

  UINTN LocationValue = 0;
  if (MatchWord(Location, u"External"))
    LocationValue = 1;
  else if (!MatchWord(Location, u"Internal"))
    LocationValue = ScanNumber(Location);
  Topology |= static_cast<UINT16>((LocationValue & 0x1) << LocationShift);

  UINTN ConnectValue = 0;
  if (MatchWord(Connect, u"Expanded"))
    ConnectValue = 1;
  else if (!MatchWord(Connect, u"Direct"))
    ConnectValue = ScanNumber(Connect);
  Topology |= static_cast<UINT16>((ConnectValue & 0x3) << ConnectShift);
  return Topology;
}

VOID SasTopologyToText(TEXT_ACCUMULATOR *Accumulator, UINT16 DeviceTopology) {
  const UINT32 Low = DeviceTopology & 0xFFu;
  const UINT32 Kind = DeviceTopology & 0x0Fu;
  if ((Low & 0x8Fu) == 0) {
    AppendFormatted(Accumulator, u"NoTopology,0,0,0");
    return;
  }
  // Kinds without a named form, and connection values 2 and 3, only have the numeric form.
  if (Kind > 2 || (Low & 0x80u) != 0) {
    AppendFormatted(Accumulator, u"0x%x,0,0,0", static_cast<UINT32>(DeviceTopology));
    return;
  }
  AppendFormatted(Accumulator, u"%s,%s,%s,", (DeviceTopology & SataDevice) != 0 ? u"SATA" : u"SAS",
                  (DeviceTopology & External) != 0 ? u"External" : u"Internal",
                  (DeviceTopology & Expanded) != 0 ? u"Expanded" : u"Direct");
  if (Kind == 1)
    AppendFormatted(Accumulator, u"0");
  else
    AppendFormatted(Accumulator, u"0x%x", (static_cast<UINT32>(DeviceTopology) >> 8) + 1);
}

}  // namespace devicepath
