// The character's replication view. On the authoritative end the character
// makes one per connection (CCharacter::MakeView, through the view factory
// this folder installs) and it sends the character's ground position, its
// body's velocity and its light level while they change, and for a short
// while after (kRepeatUpdates updates): its updates travel unreliable and
// sequenced, each carrying the whole state, so a lost one is made good by
// the next and the last place of a walk still arrives when one is lost. On
// a receiving end the character view's maker (wire index 0) makes it for a
// Create message: it makes the character in the receiving world, dressed as
// the character file the Create names when its registry is a game's session
// object (CWorldUniverse::DressReplica), points that world's camera at it
// when it belongs to the local player, and applies every update as a
// network correction the character's own update follows. The owning client
// sends a short heartbeat for its own character (unreliable too), which the
// authoritative end ignores.
//
// Payloads (little-endian):
//   Update  u8 flags (0x01 position and velocity follow, 0x04 light
//           follows, 0x08 look follows), then with 0x01 four s16: x, y,
//           velocity x, velocity y, each in hundredths, clamped to -327.68
//           .. 327.67 and truncated toward zero; then with 0x04 u8 light *
//           255 / maximum light, clamped to 0 .. 255 (0 when the maximum is
//           not positive); then with 0x08 u8 n and n bytes, the character
//           file the character now is. The authoritative end sends position
//           and light (10 bytes), and the look once when it changed after
//           the Create (that update must arrive); the heartbeat is flags 0
//           and eight zero bytes; a reader takes any combination.
//   Create  s32 owner id; then, when more follows, u8 n and n bytes naming
//           the character file the character was made from (its look; none
//           when n is 0); then an Update (nothing when there is no change).
//   Delete  empty.
// Received payloads are outside input: a Create under 4 bytes makes nothing,
// one whose look runs past its end makes a bare character and reads no
// update, an update whose look runs past its end is not applied, a look that
// is not a plain file name (kMaxLookLength bytes of
// letters, digits, '_', '-', '.' and ' ', no "..", not starting with '.')
// is not loaded, an Update shorter than its flags announce is not applied,
// unknown flag bits are ignored, and a view whose world is missing or made
// no character stays unbound and ignores its updates and its Delete.
//
// The view does not own its character (the world does). Window thread only,
// under the registry's lock like every view.
#pragma once

#include "world/replication/view_base.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CKestWorld;
class CWorldCharacter;

class CCharacterNetProxy : public CViewBase {
public:
    static constexpr float kUpdateInterval = 0.05f;
    // The time over which a received position is corrected toward, seconds.
    static constexpr float kCorrectionTime = 0.075f;
    // A move within this of the last position sent is no move.
    static constexpr float kMoveThreshold = 0.00001f;
    static constexpr std::uint8_t kPositionFlag = 0x01;
    static constexpr std::uint8_t kLightFlag = 0x04;
    static constexpr std::uint8_t kLookFlag = 0x08;
    static constexpr int kPositionBytes = 8;
    static constexpr int kOwnerBytes = 4;
    // Updates that repeat the state after its last change.
    static constexpr int kRepeatUpdates = 10;
    static constexpr int kMaxLookLength = 64;

    CCharacterNetProxy();
    // Bound to a character of the authoritative end, with its owner id.
    CCharacterNetProxy(CCharacter* character, int ownerId);

    std::unique_ptr<NetMessage> MakeUpdate() override;
    std::unique_ptr<NetMessage> MakeCreate() override;
    std::unique_ptr<NetMessage> MakeDelete() override { return nullptr; }
    void ApplyUpdate(const NetMessage& payload) override;
    void ApplyCreate(const NetMessage& payload) override;
    void ApplyDelete(const NetMessage& payload) override;
    bool WantsUpdates() const override { return CViewBase::WantsUpdates(); }
    float UpdateInterval() const override { return kUpdateInterval; }

    CCharacter* Character() const { return m_character; }
    int OwnerId() const { return m_ownerId; }
    float LastX() const { return m_lastX; }
    float LastY() const { return m_lastY; }
    float LastLight() const { return m_lastLight; }

    // The character file sent last (authoritative end) or received last
    // as a plain name (receiving end).
    const std::string& Look() const { return m_look; }

    // The wire forms of one value: hundredths in 16 bits, and the light byte.
    static std::int16_t Hundredths(float value);
    static std::uint8_t LightByte(float level, float maximum);
    // Whether a received look may name a file: see the payloads above.
    static bool IsPlainFileName(const std::string& name);

private:
    // Whether the view's handler belongs to the authoritative end.
    bool Authoritative() const;
    // The session's local player id while it is an open client, else 0.
    int LocalPlayerId() const;
    // The world registered as the world context of the view's registry.
    CKestWorld* ReceivingWorld() const;

    // Whether a character is bound (a receiving view lets go of one its world
    // no longer lists).
    bool StillBound();
    // The character's file, or none when it is too long to send.
    std::string SendableLook() const;

    CCharacter* m_character = nullptr; // the world's
    CWorldCharacter* m_listed = nullptr;   // the same, as the world lists it
    int m_ownerId = 0;
    float m_lastX = 0.0f;
    float m_lastY = 0.0f;
    // Below any light a character carries, so the first update carries it.
    float m_lastLight = -1.0f;
    int m_repeatsLeft = 0;
    bool m_hasTarget = false; // a receiving view has applied a place
    std::string m_look;
};

// The character view's maker (wire index 0), built on first call; only the
// start-up initialiser that orders the makers calls it first.
CViewMaker& GetCharacterViewMaker();

// Points the world's camera at the character: follow position and look,
// following that character by its name.
void FollowWithCamera(CKestWorld& world, CCharacter& character);
