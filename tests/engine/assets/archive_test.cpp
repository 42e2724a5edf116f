/*
 * Builds small zip archives in temporary folders, opens them with Archive::Open and checks what
 * lookups return and what gets logged. The ArchiveTest fixture writes a bundle for each of its
 * tests, while the ArchiveOpen and ArchiveClaimedSizes tests make their own or read a fixture
 * file. Many checks rest on log text, so a LogRecorder has to exist before the call whose lines it
 * counts. Changing the wording of a log message in the engine therefore breaks tests here.
 */
#include "engine/assets/archive.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using assets_test::AsString;
using assets_test::LogRecorder;
using engine::Archive;
using engine::AssetKind;

// Twelve entries, each placed for a particular test. "dot" sets pivot, pixelsPerUnit and border,
// while "plain" leaves them to the defaults. "lost" names a file the zip lacks. "shared" appears
// once as a sprite and twice as a textAsset, which separates a same-name entry of another kind
// from a true duplicate. Adding or removing an entry changes the count that
// SkipsManifestEntriesItCannotUse expects.
const char* kManifest = R"({"format": 1, "assets": [
  {"name": "dot", "kind": "sprite", "file": "sprites/dot.png", "pivot": [0, 1], "pixelsPerUnit": 50,
   "border": [1, 2, 3, 4]},
  {"name": "plain", "kind": "sprite", "file": "sprites/plain.png"},
  {"name": "broken", "kind": "sprite", "file": "sprites/broken.png"},
  {"name": "lost", "kind": "sprite", "file": "sprites/not_in_zip.png"},
  {"name": "shared", "kind": "sprite", "file": "sprites/plain.png"},
  {"name": "shared", "kind": "textAsset", "file": "text/shared.txt"},
  {"name": "DashLine", "kind": "material", "file": "materials/DashLine.json"},
  {"name": "BadMaterial", "kind": "material", "file": "materials/bad.json"},
  {"name": "intro", "kind": "videoClip", "file": "clips/intro.bin"},
  {"name": "odd", "kind": "hologram", "file": "odd.bin"},
  {"name": "", "kind": "sprite", "file": "sprites/plain.png"},
  {"name": "shared", "kind": "textAsset", "file": "text/second.txt"}
]})";

// GoogleTest constructs a new fixture for each TEST_F, so every test gets its own folder, zip and
// registry, and a registration made in one test cannot reach another.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.path() / "mainbundle.3d";
    assets_test::WriteZip(file_, {
        {"manifest.json", kManifest},
        {"sprites/dot.png", AsString(assets_test::EncodePng(4, 2))},
        {"sprites/plain.png", AsString(assets_test::EncodePng(8, 8))},
        {"sprites/broken.png", "\x89PNG\r\n\x1a\n but nothing after"},
        {"text/shared.txt", "hello"},
        {"text/second.txt", "second"},
        {"materials/DashLine.json", R"({"shader": "Quill/DashLine", "floats": {"_DashLength": 0.25}})"},
        {"materials/bad.json", R"({"color": 12})"},
        {"clips/intro.bin", "CLIP"},
    });
    // The factory returns null, yet LoadTemplate("RoomTemplate") must give a non-null result: a
    // lookup reports the registration, not what the factory makes.
    templates_.Register("RoomTemplate", [](engine::Scene&, engine::SceneObject*) { return nullptr; });
  }

  // The archive keeps following templates_ after it is opened, as TemplatesFollowTheRegistry
  // checks. Each test holds its archive in a local, which is destroyed before the fixture's
  // members.
  std::unique_ptr<Archive> Open() { return Archive::Open(file_, templates_); }

  assets_test::TempDir dir_;
  std::filesystem::path file_;
  engine::TemplateRegistry templates_;
};

TEST_F(ArchiveTest, FindsEachKindByExactName) {
  // Started before Open, so the final check that no miss line was logged covers opening as well as
  // every lookup in this test.
  LogRecorder log;
  auto archive = Open();
  ASSERT_NE(archive, nullptr);

  auto text = archive->LoadTextAsset("shared");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "hello");  // the first of two entries with one name and kind wins

  auto sprite = archive->LoadSprite("dot");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name, "dot");
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->width, 4);
  EXPECT_EQ(sprite->texture->height, 2);
  // The manifest gives "dot" no rectangle, so the sprite's rect spans the whole width of the 4 by
  // 2 image.
  EXPECT_EQ(sprite->rect.width, 4);
  EXPECT_EQ(sprite->pivot, (engine::Vector2{0, 1}));
  EXPECT_EQ(sprite->pixelsPerUnit, 50);
  EXPECT_EQ(sprite->border, (engine::Vector4{1, 2, 3, 4}));
  // World size is pixels divided by pixelsPerUnit: 4 / 50 = 0.08 and 2 / 50 = 0.04.
  EXPECT_EQ(sprite->worldSize(), (engine::Vector2{0.08f, 0.04f}));
  // Defaults when the manifest gives no cut.
  auto plain = archive->LoadSprite("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->pivot, (engine::Vector2{0.5f, 0.5f}));
  EXPECT_EQ(plain->pixelsPerUnit, 100);

  auto material = archive->LoadMaterial("DashLine");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->name, "DashLine");
  EXPECT_EQ(material->shaderName, "Quill/DashLine");
  EXPECT_FLOAT_EQ(material->GetFloat("_DashLength"), 0.25f);

  // A clip comes back as the bytes of its file with no decoding, so four plain letters are enough
  // to stand for a video.
  auto clip = archive->LoadVideoClip("intro");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(AsString(*clip), "CLIP");

  EXPECT_NE(archive->LoadTemplate("RoomTemplate"), nullptr);
  EXPECT_FALSE(log.AnyContains("load resource fail"));
}

// Twelve entries listed less three dropped leaves nine. "lost", "broken" and "BadMaterial" are
// among the nine, because their data is not judged until a lookup asks for it.
TEST_F(ArchiveTest, SkipsManifestEntriesItCannotUse) {
  LogRecorder log;
  auto archive = Open();
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->entries().size(), 9u);  // unknown kind, empty name and the second "shared" text dropped
  EXPECT_TRUE(log.AnyContains("hologram"));
  EXPECT_TRUE(log.AnyContains("second textAsset named shared"));
}

TEST_F(ArchiveTest, LookupIsByNameAndKind) {
  auto archive = Open();
  ASSERT_NE(archive, nullptr);
  EXPECT_TRUE(archive->Contains("shared", AssetKind::Sprite));
  EXPECT_TRUE(archive->Contains("shared", AssetKind::TextAsset));
  EXPECT_FALSE(archive->Contains("shared", AssetKind::Material));
  // RoomTemplate appears nowhere in the manifest; templates are found through the registry, and
  // the other kinds through the manifest.
  EXPECT_TRUE(archive->Contains("RoomTemplate", AssetKind::Template));
  EXPECT_FALSE(archive->Contains("RoomTemplate", AssetKind::Sprite));
  EXPECT_FALSE(archive->Contains("dot", AssetKind::Template));
}

TEST_F(ArchiveTest, EveryMissLogsOneLineInItsKindWord) {
  auto archive = Open();
  ASSERT_NE(archive, nullptr);
  // Wrapping each lookup in a function that returns bool lets loads with different result types
  // share one table.
  struct Case {
    const char* expected;
    std::function<bool()> lookup;  // true when the lookup gave none
  };
  const std::vector<Case> cases = {
      // A sprite asked for under a template's name is not found.
      {"load resource fail : sprite - RoomTemplate", [&] { return archive->LoadSprite("RoomTemplate") == nullptr; }},
      {"load resource fail : template - dot", [&] { return archive->LoadTemplate("dot") == nullptr; }},
      {"load resource fail : material - dot", [&] { return archive->LoadMaterial("dot") == nullptr; }},
      {"load resource fail : videoClip - dot", [&] { return archive->LoadVideoClip("dot") == nullptr; }},
      {"load resource fail : textAsset - dot", [&] { return archive->LoadTextAsset("dot") == nullptr; }},
      // Listed but unusable: no file in the zip, data that does not decode or parse.
      {"load resource fail : sprite - lost", [&] { return archive->LoadSprite("lost") == nullptr; }},
      {"load resource fail : sprite - broken", [&] { return archive->LoadSprite("broken") == nullptr; }},
      {"load resource fail : material - BadMaterial", [&] { return archive->LoadMaterial("BadMaterial") == nullptr; }},
  };
  for (const auto& c : cases) {
    // A new recorder for each case starts its count at zero, so the two lookups below must account
    // for exactly two lines.
    LogRecorder log;
    EXPECT_TRUE(c.lookup()) << c.expected;
    EXPECT_TRUE(c.lookup()) << c.expected;  // misses are not cached: each request logs again
    EXPECT_EQ(log.Count(c.expected), 2u) << c.expected;
  }
}

TEST_F(ArchiveTest, BrokenAssetsSayWhyBesideTheMiss) {
  auto archive = Open();
  ASSERT_NE(archive, nullptr);
  LogRecorder log;
  archive->LoadSprite("broken");
  archive->LoadMaterial("BadMaterial");
  EXPECT_TRUE(log.AnyContains("image decode failed: sprites/broken.png"));
  EXPECT_TRUE(log.AnyContains("material BadMaterial does not parse: color"));
}

TEST_F(ArchiveTest, CachesDecodedAssetsAfterTheFirstLookup) {
  auto archive = Open();
  ASSERT_NE(archive, nullptr);
  // The first results stay held in these locals through the comparisons below. Their addresses
  // cannot be reused while they live, so equal pointers prove that the same object was returned.
  auto text = archive->LoadTextAsset("shared");
  auto sprite = archive->LoadSprite("dot");
  auto material = archive->LoadMaterial("DashLine");
  auto clip = archive->LoadVideoClip("intro");
  // A second request gets the same decoded object, not a fresh decode.
  EXPECT_EQ(archive->LoadTextAsset("shared"), text);
  EXPECT_EQ(archive->LoadSprite("dot"), sprite);
  EXPECT_EQ(archive->LoadMaterial("DashLine"), material);
  EXPECT_EQ(archive->LoadVideoClip("intro"), clip);
  // Callers' shares outlive the archive that made them.
  archive.reset();
  EXPECT_EQ(text->text, "hello");
  EXPECT_TRUE(sprite->texture->valid());
  EXPECT_EQ(material->shaderName, "Quill/DashLine");
  EXPECT_EQ(clip->size(), 4u);
}

TEST_F(ArchiveTest, TemplatesFollowTheRegistry) {
  auto archive = Open();
  ASSERT_NE(archive, nullptr);
  LogRecorder log;
  // This miss comes before the registration and must not stick: the same name is found two lines
  // later, and the log ends with a single miss line.
  EXPECT_EQ(archive->LoadTemplate("DeviceTemplate"), nullptr);
  templates_.Register("DeviceTemplate", [](engine::Scene&, engine::SceneObject*) { return nullptr; });
  EXPECT_NE(archive->LoadTemplate("DeviceTemplate"), nullptr);  // registered after opening: found
  EXPECT_EQ(log.Count("load resource fail : template - DeviceTemplate"), 1u);
}

TEST(ArchiveOpen, RefusesWhatIsNotAnArchive) {
  assets_test::TempDir dir;
  assets_test::WriteZip(dir.path() / "nomanifest.3d", {{"sprites/a.png", "x"}});
  // This manifest is valid JSON, but "assets" is a number instead of a list, so it reaches the
  // "does not parse" case rather than the missing-manifest one.
  assets_test::WriteZip(dir.path() / "badmanifest.3d", {{"manifest.json", "{\"assets\": 3}"}});
  dir.Write("text.3d", "just some text, not a zip");
  struct Case {
    const char* file;
    const char* logged;
  };
  // Case is spelled out in each element because a range-for cannot deduce the type of a list made
  // of bare braces.
  for (const Case& c : {Case{"missing.3d", "does not open"}, Case{"text.3d", "does not open"},
                        Case{"nomanifest.3d", "has no manifest.json"}, Case{"badmanifest.3d", "does not parse"}}) {
    LogRecorder log;
    EXPECT_EQ(Archive::Open(dir.path() / c.file), nullptr) << c.file;
    EXPECT_TRUE(log.AnyContains(c.logged)) << c.file;
  }
}

TEST(ArchiveOpen, EmptyHostFolderMeansTheProgramsDataFolder) {
  assets_test::TempDir data, host;
  const std::string manifest = R"({"format": 1, "assets": [{"name": "where", "kind": "textAsset", "file": "w.txt"}]})";
  // Both bundles share one manifest and differ only in the contents of w.txt, so the loaded text
  // tells which folder was opened.
  assets_test::WriteZip(data.path() / "mainbundle.3d", {{"manifest.json", manifest}, {"w.txt", "data"}});
  assets_test::WriteZip(host.path() / "mainbundle.3d", {{"manifest.json", manifest}, {"w.txt", "host"}});
  // The streaming folder is a setting for the whole process, so the old value is kept here and put
  // back for later tests.
  const auto saved = engine::StreamingAssetsFolder();
  engine::SetStreamingAssetsFolder(data.path());

  auto fromData = engine::OpenBundle("", "mainbundle.3d");
  auto fromHost = engine::OpenBundle(host.path().string(), "mainbundle.3d");
  // Restored before the assertions, because a failing ASSERT returns from the test at once and
  // would leave the setting pointing at a temporary folder that is about to go.
  engine::SetStreamingAssetsFolder(saved);
  ASSERT_NE(fromData, nullptr);
  ASSERT_NE(fromHost, nullptr);
  EXPECT_EQ(fromData->LoadTextAsset("where")->text, "data");
  EXPECT_EQ(fromHost->LoadTextAsset("where")->text, "host");
}

TEST(ArchiveOpen, DataFolderDefaultsToTheExecutablesFolder) {
  // Needs a test_assets entry beside the test executable, and relies on other tests restoring the
  // folder they change.
  EXPECT_TRUE(std::filesystem::exists(engine::StreamingAssetsFolder() / "test_assets"));
}

TEST(AssetKindWords, RoundTrip) {
  for (auto kind : {AssetKind::Template, AssetKind::Sprite, AssetKind::Material, AssetKind::VideoClip,
                    AssetKind::TextAsset})
    EXPECT_EQ(engine::AssetKindFromWord(engine::AssetKindWord(kind)), kind);
  // Words match by case: the manifest's word is "sprite", so "Sprite" gives no kind.
  EXPECT_EQ(engine::AssetKindFromWord("Sprite"), std::nullopt);
}

}  // namespace

namespace {

// Entries whose directory claims sizes they cannot have: refused before any memory is taken, with
// the lookup's miss line, while the rest of the archive keeps working.
TEST(ArchiveClaimedSizes, ForgedSizesFailTheirLookupOnly) {
  const std::string manifest = R"({"format": 1, "assets": [
    {"name": "ok", "kind": "textAsset", "file": "ok.txt"},
    {"name": "big", "kind": "textAsset", "file": "big.txt"}]})";
  struct Case {
    const char* name;
    bool stored;
    uint32_t claim;
    const char* logged;
  };
  // The real entry is 300 bytes. 10u << 20 is 10485760 and 40u << 20 is 41943040, both under the
  // cap of 67108864, so these two must be refused by comparison with the data present. Deflate
  // expands at most about 1032 to 1, so even 300 packed bytes could hold only some 310 thousand.
  // 0xFFFFFF00 is 4294967040, which the cap refuses whether the entry is stored or deflated.
  for (const Case& c : {Case{"stored, past the file", true, 10u << 20, "stored uncompressed in"},
                        Case{"stored, past the cap", true, 0xFFFFFF00u, "more than the cap of 67108864"},
                        Case{"deflated, past what deflate can hold", false, 40u << 20, "deflated bytes can hold"},
                        Case{"deflated, past the cap", false, 0xFFFFFF00u, "more than the cap"}}) {
    assets_test::TempDir dir;
    const auto file = dir.path() / "forged.3d";
    assets_test::WriteZip(file, {{"manifest.json", manifest}, {"ok.txt", "fine"}, {"big.txt", std::string(300, 'b')}},
                          c.stored);
    // The size is forged after the zip is complete, leaving the entry's data and the other entries
    // intact. Open must still succeed, since only the lookup of "big" meets the false size.
    assets_test::ClaimSize(file, "big.txt", c.claim);
    LogRecorder log;
    auto archive = Archive::Open(file);
    ASSERT_NE(archive, nullptr) << c.name;
    EXPECT_EQ(archive->LoadTextAsset("big"), nullptr) << c.name;
    EXPECT_TRUE(log.AnyContains(std::string("big.txt claims ") + std::to_string(c.claim) + " bytes")) << c.name;
    EXPECT_TRUE(log.AnyContains(c.logged)) << c.name;
    EXPECT_EQ(log.Count("load resource fail : textAsset - big"), 1u) << c.name;
    ASSERT_NE(archive->LoadTextAsset("ok"), nullptr) << c.name;
    EXPECT_EQ(archive->LoadTextAsset("ok")->text, "fine");
  }
}

// A claim of 100 bytes for 5000 is far below the cap, so the mismatch has to surface while the
// entry is being read.
TEST(ArchiveClaimedSizes, AClaimShorterThanTheDataIsCaught) {
  assets_test::TempDir dir;
  const auto file = dir.path() / "short.3d";
  const std::string manifest = R"({"format": 1, "assets": [{"name": "t", "kind": "textAsset", "file": "t.txt"}]})";
  assets_test::WriteZip(file, {{"manifest.json", manifest}, {"t.txt", std::string(5000, 't')}});
  assets_test::ClaimSize(file, "t.txt", 100);
  LogRecorder log;
  auto archive = Archive::Open(file);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->LoadTextAsset("t"), nullptr);
  EXPECT_TRUE(log.AnyContains("cannot read t.txt"));
}

TEST(ArchiveClaimedSizes, AnEntryPastTheCapIsNeverRead) {
  // A real entry one byte past the cap: deflated it is small, so only the cap refuses it.
  assets_test::TempDir dir;
  const auto file = dir.path() / "large.3d";
  const std::string manifest = R"({"format": 1, "assets": [{"name": "huge", "kind": "videoClip", "file": "huge.bin"}]})";
  // With a cap of 67108864 this builds 67108865 zero bytes, so the test itself needs that much
  // memory for a moment.
  assets_test::WriteZip(file, {{"manifest.json", manifest},
                               {"huge.bin", std::string(engine::kMaxArchiveEntryBytes + 1, '\0')}});
  LogRecorder log;
  auto archive = Archive::Open(file);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->LoadVideoClip("huge"), nullptr);
  EXPECT_TRUE(log.AnyContains("more than the cap"));
  EXPECT_EQ(log.Count("load resource fail : videoClip - huge"), 1u);
}

// Here the manifest itself carries the oversized claim, so Open fails as a whole instead of one
// lookup. The refused manifest is also reported as absent, which is why both messages are
// expected. QUILL_ASSETS_FIXTURES has to be defined by the build as the folder holding the
// fixture.
TEST(ArchiveClaimedSizes, TheFoundFourGigabyteManifestFailsFast) {
  LogRecorder log;
  EXPECT_EQ(Archive::Open(std::filesystem::path(QUILL_ASSETS_FIXTURES) / "archive_huge_size.3d"), nullptr);
  EXPECT_TRUE(log.AnyContains("manifest.json claims 4294967040 bytes"));
  EXPECT_TRUE(log.AnyContains("has no manifest.json"));
}

}  // namespace
