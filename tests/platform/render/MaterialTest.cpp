/*
 * Checks materials, textures and the lists of what a scene draws. Renderers start out sharing one
 * Material; asking for material() gives a renderer its own copy, while sharedMaterial() shows what
 * is on it without copying. Texture tests cover slots, pixel lookup and versions, and the last
 * test reads RenderScene, which leaves out disabled components and inactive objects.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Render.h"

namespace {

using namespace platform;

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }

    // Hands back a renderer still on m itself, not on an instance, which the sharing checks depend
    // on.
    MeshRenderer* MakeRenderer(const char* name, std::shared_ptr<Material> m) {
        GameObject* g = GameObject::Create(name);
        g->AddComponent<MeshFilter>(Mesh::Box());
        auto* r = g->AddComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(m));
        return r;
    }
};

TEST_F(MaterialTest, PerObjectMaterialLeavesTheSharedOneAndOtherRenderersAlone) {
    auto body = std::make_shared<Material>("Body", Color::white());
    auto tex = Texture::Checker("paint", 8, 2, Color::white(), Color::black());
    body->setMainTexture(tex);
    MeshRenderer* a = MakeRenderer("A", body);
    MeshRenderer* b = MakeRenderer("B", body);

    // The first call copies body and puts the copy on a, so the colour and offset set below reach
    // neither body nor b.
    auto own = a->material();
    own->setColor(Color::red());
    own->setMainTextureOffset({0.5f, 0});

    EXPECT_EQ(a->material(), own) << "the instance is made once";
    EXPECT_EQ(own->name(), "Body (Instance)");
    EXPECT_EQ(own->mainTexture(), tex) << "instances share textures";
    EXPECT_EQ(b->sharedMaterial(), body);
    EXPECT_EQ(body->color(), Color::white());
    EXPECT_EQ(body->mainTextureOffset(), (Vector2{0, 0}));

    // A copied object shares the instance it was copied with, and instances again on its own first use.
    GameObject* copy = Instantiate(a->gameObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), own);
    // own counts as shared for the copied renderer even though it is already an instance, so this
    // call makes another one and own stays red.
    c->material()->setColor(Color::green());
    EXPECT_EQ(own->color(), Color::red());

    // Assigning puts that very material on; the next material() call protects it again.
    auto lit = std::make_shared<Material>("LampOn", Color::yellow());
    b->setMaterial(lit);
    EXPECT_EQ(b->sharedMaterial(), lit);
    b->material()->setEmissionColor(Color::white());
    EXPECT_EQ(lit->emissionColor(), Color::black());

    // materials() instances every element.
    a->setSharedMaterials({body, lit});
    auto all = a->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[0], body);
    EXPECT_NE(all[1], lit);
    // The instances replace the renderer's own list, so sharedMaterials() now shows them.
    EXPECT_EQ(a->sharedMaterials()[1], all[1]);
}

TEST_F(MaterialTest, TextureSlotsKeepTheirOwnScaleAndOffset) {
    Material m("Lamp");
    EXPECT_EQ(m.GetTexture(Material::MainTex), nullptr);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), (Vector2{1, 1}));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), (Vector2{0, 0}));

    // The scale is set before the slot has a texture, and must survive SetTexture below.
    m.SetTextureScale("_MainTex", {0.08f, 1});
    auto base = Texture::Solid("base", Color::white());
    auto normal = Texture::Solid("normal", Color(0.5f, 0.5f, 1));
    m.SetTexture("_MainTex", base);
    m.SetTexture("_BumpMap", normal);
    m.SetTextureOffset("_BumpMap", {0.25f, 0.75f});

    EXPECT_EQ(m.mainTexture(), base);
    EXPECT_EQ(m.mainTextureScale(), (Vector2{0.08f, 1})) << "setting the texture keeps the scale";
    EXPECT_EQ(m.mainTextureOffset(), (Vector2{0, 0}));
    EXPECT_EQ(m.GetTexture("_BumpMap"), normal);
    EXPECT_EQ(m.GetTextureScale("_BumpMap"), (Vector2{1, 1}));
    EXPECT_EQ(m.GetTextureOffset("_BumpMap"), (Vector2{0.25f, 0.75f}));

    // Copying a Material by value separates its properties: later writes to copy, even of a new
    // name such as _Glossiness, do not show in m.
    Material copy = m;
    copy.setMainTextureScale({2, 2});
    copy.SetColor("_Color", Color::red());
    copy.SetFloat("_Glossiness", 0.5f);
    EXPECT_EQ(m.mainTextureScale(), (Vector2{0.08f, 1}));
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(copy.color(), Color::red());
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    EXPECT_FLOAT_EQ(copy.GetFloat("_Glossiness"), 0.5f);
    // A float that was not set reads as 0 rather than failing.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);
}

TEST_F(MaterialTest, TexturePixelsAndCoordinates) {
    auto t = Texture::Procedural("grad", 4, 2, [](float u, float v) { return Color(u, v, 0); });
    // Row 0 is the top of the picture, where v is high.
    EXPECT_GT(t->GetPixel(0, 0).g, t->GetPixel(0, 1).g);
    // u = 0.9 gives 0.9 * 4 = 3.6, column 3; v = 0.9 lies in the upper half, which is row 0.
    EXPECT_EQ(t->GetPixelUV(0.9f, 0.9f), t->GetPixel(3, 0));
    // 1.1 wraps to 0.1, column 0, and -0.1 wraps to 0.9, row 0. With Clamp they become 1 and 0
    // instead: column 3, row 1.
    EXPECT_EQ(t->GetPixelUV(1.1f, -0.1f), t->GetPixel(0, 0)) << "repeat wraps to the top-left";
    t->wrapMode = Texture::WrapMode::Clamp;
    EXPECT_EQ(t->GetPixelUV(1.1f, -0.1f), t->GetPixel(3, 1));

    auto before = t->version();
    // A 4 x 2 picture needs 4 * 2 * 4 = 32 bytes, so 3 bytes are refused and the version stays
    // put; the full set below raises it.
    EXPECT_FALSE(t->SetPixels(std::vector<std::uint8_t>(3)));
    EXPECT_EQ(t->version(), before);
    EXPECT_TRUE(t->SetPixels(std::vector<std::uint8_t>(4 * 2 * 4, 255)));
    EXPECT_GT(t->version(), before);
}

TEST_F(MaterialTest, SceneListsOnlyRenderersThatDraw) {
    auto m = std::make_shared<Material>();
    MeshRenderer* shown = MakeRenderer("Shown", m);
    shown->transform().setPosition({1, 2, 3});
    MakeRenderer("Disabled", m)->setEnabled(false);
    MakeRenderer("Hidden", m)->gameObject()->SetActive(false);
    MeshRenderer* road = MakeRenderer("Road", m);
    road->gameObject()->setLayer(Layers::NameToLayer("Road"));
    GameObject* lamp = GameObject::Create("Lamp");
    auto* light = lamp->AddComponent<Light>();
    GameObject::Create("Off")->AddComponent<Light>()->setEnabled(false);

    auto items = RenderScene::Renderers();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].renderer, shown);
    EXPECT_EQ(items[0].localToWorld.GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(items[1].layer, Layers::NameToLayer("Road"));
    auto roadOnly = RenderScene::Renderers(Layers::GetMask({"Road"}));
    ASSERT_EQ(roadOnly.size(), 1u);
    EXPECT_EQ(roadOnly[0].renderer, road);
    EXPECT_EQ(RenderScene::Lights(), std::vector<Light*>{light});

    // World bounds follow placement and scale.
    shown->transform().setLocalScale({2, 4, 6});
    Bounds b = shown->bounds();
    // The box mesh is 1 m a side, so its scaled size equals the scale; the centre stays at the
    // object's y of 2.
    EXPECT_NEAR(b.size().x, 2, 1e-4);
    EXPECT_NEAR(b.size().z, 6, 1e-4);
    EXPECT_NEAR(b.center.y, 2, 1e-4);
}

}  // namespace
