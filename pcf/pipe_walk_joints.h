#pragma once
#include <span>
#include <vector>

#include "pcf/disjoint_sets.h"
#include "pcf/walk_part.h"

// Where the parts of a model meet. Each point of a part (a port: its
// END-POINTs, its BRANCHn-POINTs, and the centre point of a part on a header)
// lies in one junction with
//   - every point within 1 mm of it,
//   - a flanged end facing it across a gasket, up to 10 mm away,
//   - every point of a part that gives no row and touches it (such parts are
//     joints, however many of them stand in a chain).
// A junction stands on a header pipe when the centre point of a part on a
// header in it, or an end that meets nothing else (a pipe set into another),
// lies on the pipe's axis within its outside radius.
class WalkJoints {
  public:
    explicit WalkJoints(const std::vector<WalkPart>& parts);
    int PartCount() const;

    // Ports are numbered over all parts: a part's ends, then its branches, then
    // its centre when it stands on a header.
    int FirstPort(int part) const { return parts_[part].firstPort; }
    int PortCount(int part) const { return parts_[part + 1].firstPort - parts_[part].firstPort; }
    int PartOf(int port) const { return ports_[port].part; }
    WalkEntryKind KindOf(int port) const { return ports_[port].kind; }
    int IndexOf(int port) const { return ports_[port].index; }
    const WalkPoint& PointOf(int port) const { return points_[port]; }
    int JunctionOf(int port) const { return ports_[port].junction; }
    int JunctionCount() const { return static_cast<int>(junctionPort_.size()); }

    // What the walk asks of a part, kept close together.
    int PipelineOf(int part) const { return parts_[part].pipeline; }
    bool GivesRow(int part) const { return parts_[part].givesRow; }
    bool OnHeader(int part) const { return parts_[part].onHeader; }
    int EndCount(int part) const { return parts_[part].ends; }
    // Where a junction lies: the point of its first port.
    const WalkPoint& PointOfJunction(int junction) const {
        return PointOf(junctionPort_[junction]);
    }

    // The ports of parts that give a row in a junction, by part, then port.
    std::span<const int> RowPorts(int junction) const;
    // The parts that give no row in a junction, in file order.
    std::span<const int> JointParts(int junction) const;
    // The header pipes a junction stands on.
    std::span<const int> HeadersUnder(int junction) const;
    // The junctions standing on a pipe's axis.
    std::span<const int> StandingOn(int pipe) const;
    // The earlier part that gives a row at exactly the same points in the same
    // pipeline (an exporter that writes a part twice), or -1.
    int TwinOf(int part) const { return twinOf_[part]; }

  private:
    void NumberPorts();
    void JoinNearPoints(DisjointSets& sets, std::vector<char>& metRowPart) const;
    void JoinBoltedEnds(DisjointSets& sets, const std::vector<char>& metRowPart) const;
    void JoinThroughJointParts(DisjointSets& sets) const;
    void NameJunctions(DisjointSets& sets);
    void SignatureOf(int part, std::vector<int>& signature) const;
    bool SameJunctions(int part, int other) const;
    void FindTwins();
    void FindHeaders();
    bool FacesAcrossGasket(int port, int other) const;

    // A port's point is kept apart, in `points_`, where the search for near
    // points takes them as they stand.
    struct Port {
        int part;
        int index;
        int junction;
        WalkEntryKind kind;
        bool flanged;
    };
    struct Part {
        int firstPort = 0;
        int pipeline = 0;
        int ends = 0;
        bool givesRow = false;
        bool onHeader = false;
    };

    const std::vector<WalkPart>& model_;
    std::vector<Part> parts_;  // one more than the model's, for the end of the last one's ports
    std::vector<Port> ports_;
    std::vector<WalkPoint> points_;  // by port
    std::vector<int> junctionPort_;  // the first port of each junction
    std::vector<int> firstRowPort_, rowPorts_;
    std::vector<int> firstJointPart_, jointParts_;
    std::vector<int> firstHeader_, headers_;
    std::vector<int> firstStanding_, standing_;
    std::vector<int> twinOf_;
};
