/*
 * Draws prepared camera passes and 2D items through OpenGL ES and mirrors meshes, textures and
 * render targets in GL objects. The mirrors are keyed by instance id, built or refreshed on demand
 * while drawing, and freed by Collect once their source is gone. A frame binds a target with
 * BeginTarget, draws passes and items into it, and closes it with EndTarget, which copies the
 * pixels back to the CPU. Instance data and 2D vertices are streamed through two buffers that are
 * refilled by each upload. The GL calls need a current context, including the first call of Get,
 * which compiles the shaders.
 */
#include "engine/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace Engine {
namespace {
// Must agree with the array sizes and the loop bound written as 16 in kFragment3D.
constexpr int kMaxLights = 16;
constexpr int kOverlayQueue = 4000;
// Per instance: the model matrix, the colour and the uv rectangle.
constexpr std::size_t kInstanceFloats = 24;
// 24 floats make 96 bytes: six vec4 attributes of 16 bytes, four for the matrix, one for the
// colour and one for the uv rectangle.
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

// The attribute locations are a contract with MeshFor: 0 to 3 come from the mesh, 4 to 9 advance
// per instance. In the normal's arithmetic, an axis scaled by 2 has squared length 4, so its
// component is multiplied by 2/4, the wanted inverse scale. This holds for rotation and scale but
// not for shear.
const char* kVertex3D = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_uvRect;
uniform mat4 u_viewProj;
uniform vec4 u_mainTexST;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 w = m * vec4(a_pos, 1.0);
  v_world = w.xyz;
  // Rotation times scale: the inverse transpose only divides by the squared scale.
  mat3 r = mat3(m);
  vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
  v_normal = r * (a_normal / max(s2, vec3(1e-12)));
  v_uv = i_uvRect.xy + (a_uv * u_mainTexST.xy + u_mainTexST.zw) * i_uvRect.zw;
  v_color = a_color * i_color;
  gl_Position = u_viewProj * w;
}
)";

const char* kFragment3D = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform vec4 u_tint;
uniform float u_apparition;
uniform float u_lit;
uniform float u_blob;
uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec4 u_lightPos[16];
uniform vec4 u_lightDir[16];
uniform vec4 u_lightColor[16];
uniform vec4 u_lightParams[16];
out vec4 o_color;
void main() {
  if (u_blob > 0.5) {
    float d = length(v_uv - vec2(0.5)) * 2.0;
    o_color = vec4(0.0, 0.0, 0.0, (1.0 - smoothstep(0.35, 1.0, d)) * v_color.a);
    return;
  }
  vec4 base = texture(u_tex, v_uv) * u_color * v_color;
  vec3 rgb = mix(base.rgb, u_tint.rgb, clamp(u_tint.a, 0.0, 1.0));
  if (u_lit > 0.5) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = u_ambient;
    for (int i = 0; i < 16; ++i) {
      if (i >= u_lightCount) break;
      vec3 L;
      float atten = 1.0;
      if (u_lightPos[i].w == 1.0) {
        L = -u_lightDir[i].xyz;
      } else {
        vec3 toLight = u_lightPos[i].xyz - v_world;
        float dist = length(toLight);
        L = toLight / max(dist, 1e-4);
        float x = clamp(dist / max(u_lightParams[i].x, 1e-4), 0.0, 1.0);
        atten = (1.0 - x * x);
        atten *= atten;
        if (u_lightPos[i].w == 0.0) {
          float c = dot(-L, u_lightDir[i].xyz);
          atten *= smoothstep(u_lightParams[i].y, u_lightParams[i].z, c);
        }
      }
      light += u_lightColor[i].rgb * max(dot(n, L), 0.0) * atten;
    }
    rgb *= light;
  }
  rgb = mix(vec3(1.0), rgb, clamp(u_apparition, 0.0, 1.0));
  o_color = vec4(rgb, base.a);
}
)";

// Maps pixels to clip space with the origin at the bottom left: x 320 on a 1280 wide screen gives
// 0.25 * 2 - 1 = -0.5.
const char* kVertex2D = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment2D = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_uv) * v_color; }
)";

// A failure is logged and the shader's id is still returned, so Link goes on and reports its own
// error as well.
GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Debug::LogError(std::string("GL shader did not compile: ") + log);
  }
  return s;
}

GLuint Link(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Debug::LogError(std::string("GL program did not link: ") + log);
  }
  // Attached shaders are merely marked for deletion here; GL keeps them until the program itself
  // goes.
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// The GL copy of one mesh. The handle tells whether the source still exists and the version
// whether its data has changed since the upload.
struct GpuMesh {
  std::weak_ptr<ObjectHandle> handle;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
};

// filter and wrap remember what was last set on the GL texture, so unchanged sampling settings
// cost no calls.
struct GpuTexture {
  std::weak_ptr<ObjectHandle> handle;
  std::uint64_t version = 0;
  GLuint tex = 0;
  FilterMode filter = FilterMode::Bilinear;
  TextureWrapMode wrap = TextureWrapMode::Clamp;
};

// Color and depth are renderbuffers, which shaders cannot sample; the picture leaves through the
// read-back in EndTarget.
struct GpuTarget {
  std::weak_ptr<ObjectHandle> handle;
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
};

// Eight tightly packed floats, 32 bytes. Init gives the byte offsets 0, 8 and 16 by hand, so a
// change of order or type here has to be made there too.
struct Vertex2D {
  float x, y, u, v, r, g, b, a;
};

// Consecutive 2D items with the same texture and clip, drawn as one call.
struct Run2D {
  // Counted in vertices, not items: a quad or a line takes six.
  std::size_t first, count;
  const Texture2D* texture;
  bool clipped;
  Rect clip;
};
}  // namespace

struct GLRenderer::Impl {
  GLuint prog3d = 0, prog2d = 0;
  GLint uViewProj = -1, uMainTexST = -1, uTex = -1, uColor = -1, uTint = -1, uApparition = -1,
        uLit = -1, uBlob = -1, uAmbient = -1, uLightCount = -1, uLightPos = -1, uLightDir = -1,
        uLightColor = -1, uLightParams = -1;
  GLint uScreen = -1, uTex2d = -1;
  GLuint instanceVbo = 0;
  GLuint vao2d = 0, vbo2d = 0;
  // Bytes allocated in each stream buffer: grown, never shrunk, so that a
  // frame uploads with one orphaning re-allocation of the same size.
  GLsizeiptr instanceCapacity = 0, capacity2d = 0;
  std::unordered_map<int, GpuMesh> meshes;
  std::unordered_map<int, GpuTexture> textures;
  std::unordered_map<int, GpuTarget> targets;
  // Kept between frames so that their memory is reused instead of allocated anew.
  std::vector<float> instanceScratch;
  std::vector<std::size_t> instanceOffsets;
  std::vector<Vertex2D> verts2d;
  std::vector<Run2D> runs2d;

  // Replaces the whole content of a stream buffer bound to `target`: the old
  // storage is orphaned (the GPU may still read it) rather than waited for.
  static void Upload(GLenum target, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    // Grows at least twofold: with 1000 bytes allocated, a need of 1200 allocates 2000 and a need
    // of 5000 allocates 5000.
    if (bytes > capacity) capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, bytes, data);
  }

  // Runs once, from the constructor. The instance buffer has to exist before MeshFor builds its
  // first vertex array, because each of those refers to it.
  void Init() {
    prog3d = Link(kVertex3D, kFragment3D);
    auto u = [&](const char* n) { return glGetUniformLocation(prog3d, n); };
    uViewProj = u("u_viewProj");
    uMainTexST = u("u_mainTexST");
    uTex = u("u_tex");
    uColor = u("u_color");
    uTint = u("u_tint");
    uApparition = u("u_apparition");
    uLit = u("u_lit");
    uBlob = u("u_blob");
    uAmbient = u("u_ambient");
    uLightCount = u("u_lightCount");
    uLightPos = u("u_lightPos");
    uLightDir = u("u_lightDir");
    uLightColor = u("u_lightColor");
    uLightParams = u("u_lightParams");
    prog2d = Link(kVertex2D, kFragment2D);
    uScreen = glGetUniformLocation(prog2d, "u_screen");
    uTex2d = glGetUniformLocation(prog2d, "u_tex");
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &vao2d);
    glGenBuffers(1, &vbo2d);
    glBindVertexArray(vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, vbo2d);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
  }

  // Returns the mesh's GL copy with data that matches its current version. The pointer stays good
  // while other meshes are added, since the map does not move its elements, but not past a Collect
  // that erases the entry.
  GpuMesh* MeshFor(const Mesh* mesh) {
    GpuMesh& g = meshes[mesh->GetInstanceID()];
    // A new entry has an empty handle, which counts as expired, so it is filled even when the
    // mesh's version is 0.
    if (g.vao && g.version == mesh->version() && !g.handle.expired()) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    g.handle = mesh->Handle();
    g.version = mesh->version();
    const std::size_t n = mesh->vertices.size();
    std::vector<float> data;
    data.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 p = mesh->vertices[i];
      // Attribute arrays may be shorter than the vertex list; missing normals point up, missing
      // uvs are zero and missing colours are white, which leaves the material's colour as it is.
      const Vec3 nr = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
      const Vec2 t = i < mesh->uv.size() ? mesh->uv[i] : Vec2(0);
      const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
      data.insert(data.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    std::vector<GLuint> idx;
    idx.reserve(mesh->triangles.size());
    // Leftover indices that do not make a full triangle are ignored.
    for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
      const int a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
      // Drops a triangle that names a vertex outside the list, as the GPU would otherwise read
      // beyond the buffer. A mesh may thus end with no indices at all, and DrawPass skips it.
      if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(std::max({a, b, c})) >= n) continue;
      idx.insert(idx.end(),
                 {static_cast<GLuint>(a), static_cast<GLuint>(b), static_cast<GLuint>(c)});
    }
    g.indexCount = static_cast<int>(idx.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // 48 bytes per vertex: position at 0, normal at 12, uv at 24 and colour at 32.
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    // This binding is recorded in the vertex array, so it must happen while g.vao is bound; the
    // draw call then needs no index buffer of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                 idx.data(), GL_STATIC_DRAW);
    // Per-instance attributes come from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int k = 0; k < 6; ++k) {
      glEnableVertexAttribArray(4 + k);
      glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(k * 16)));
      // Divisor 1 steps the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(4 + k, 1);
    }
    glBindVertexArray(0);
    return &g;
  }

  // Leaves the texture bound to the active unit and returns its name. Pixels are uploaded again
  // when the version moved or the entry is new.
  GLuint TextureFor(const Texture2D* t) {
    // White stands in for no texture: multiplied into the colour it changes nothing, so the
    // shaders need no untextured path.
    if (!t) t = Texture2D::whiteTexture().get();
    GpuTexture& g = textures[t->GetInstanceID()];
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    const bool mips = t->mipmapCount() > 1;
    if (g.version != t->version() || g.handle.expired()) {
      g.handle = t->Handle();
      g.version = t->version();
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, t->RawPixels().data());
      if (mips) glGenerateMipmap(GL_TEXTURE_2D);
      // A value no texture uses, so that the block below runs after each upload. It sets the
      // filters to suit the new mipmap count, and on a new texture it replaces GL's own defaults,
      // which differ from those in GpuTexture.
      g.filter = static_cast<FilterMode>(-1);
    }
    if (g.filter != t->filterMode || g.wrap != t->wrapMode) {
      g.filter = t->filterMode;
      g.wrap = t->wrapMode;
      const bool point = t->filterMode == FilterMode::Point;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
      // A mipmap filter on a texture with a single level would make it incomplete, hence the split
      // on mips.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      point ? (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                            : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
      const GLint wrap = t->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.tex;
  }
};

// Created on the first call and shared from then on.
GLRenderer& GLRenderer::Get() {
  static GLRenderer renderer;
  return renderer;
}

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) { impl_->Init(); }
// Defined here because Impl is a complete type in this place, which destroying impl_ requires.
GLRenderer::~GLRenderer() = default;

// Null stands for the screen, and width and height matter in that case alone; a render texture
// brings its own size.
void GLRenderer::BeginTarget(RenderTexture* target, int width, int height) {
  if (!target) {
    GraphicsDevice::BindScreenTarget(width, height);
    return;
  }
  GpuTarget& g = impl_->targets[target->GetInstanceID()];
  // Storage is made on first use and made again when the size changes. The names of the
  // framebuffer and renderbuffers are kept, so the attachments are simply set once more.
  if (!g.fbo || g.w != target->width() || g.h != target->height() || g.handle.expired()) {
    if (!g.fbo) {
      glGenFramebuffers(1, &g.fbo);
      glGenRenderbuffers(1, &g.color);
      glGenRenderbuffers(1, &g.depth);
    }
    g.handle = target->Handle();
    g.w = target->width();
    g.h = target->height();
    glBindRenderbuffer(GL_RENDERBUFFER, g.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, g.w, g.h);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.w, g.h);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              g.depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
}

// Reads from the framebuffer that is bound at the time, so it has to come before another target is
// begun. The call waits for the GPU to finish the picture. pixels() must have room for width *
// height * 4 bytes, which arrive bottom row first.
void GLRenderer::EndTarget(RenderTexture* target) {
  if (!target) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target->width(), target->height(), GL_RGBA, GL_UNSIGNED_BYTE,
               target->pixels().data());
  target->MarkModified();
}

void GLRenderer::ClearScreen(Color c) {
  // glClear obeys the scissor box, so a leftover clip would clear just a part.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Works in three steps: clear the camera's rectangle, upload the lights and all instances, then
// draw the batches in the order given. That order matters for transparent batches, which must come
// after the opaque ones and run from far to near.
void GLRenderer::DrawPass(const CameraPass& pass, RenderStats& stats) {
  static const int kColor = Shader::ColorID(), kTint = Shader::ColorTintID(),
                   kApparition = Shader::ColorApparitionID(), kMainTex = Shader::MainTexID();
  Impl& d = *impl_;
  const Rect& r = pass.pixelRect;
  glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
             static_cast<GLsizei>(r.height));
  glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
            static_cast<GLsizei>(r.height));
  // The viewport does not limit glClear, the scissor does. With two cameras side by side on 1280
  // pixels, the right one starts at x 640 and its clear leaves the left half untouched.
  glEnable(GL_SCISSOR_TEST);
  GLbitfield clear = 0;
  if (pass.clearColor) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
  // Depth is cleared only while depth writes are on.
  glDepthMask(GL_TRUE);
  if (clear) glClear(clear);

  glUseProgram(d.prog3d);
  glUniformMatrix4fv(d.uViewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform3f(d.uAmbient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
  Vec4 lp[kMaxLights], ld[kMaxLights], lc[kMaxLights], lprm[kMaxLights];
  // Lights beyond the sixteenth are ignored, so the order of pass.lights decides which ones count.
  const int nl = std::min<int>(kMaxLights, static_cast<int>(pass.lights.size()));
  for (int i = 0; i < nl; ++i) {
    const CameraLight& l = pass.lights[i];
    // The type rides in w as a float; small whole numbers are exact, so the shader can compare
    // them with ==.
    lp[i] = Vec4(l.position, static_cast<float>(l.type));
    ld[i] = Vec4(l.direction, 0);
    lc[i] = Vec4(l.color.r, l.color.g, l.color.b, 1);
    lprm[i] = Vec4(l.range, l.cosOuter, l.cosInner, 0);
  }
  glUniform1i(d.uLightCount, nl);
  if (nl > 0) {
    glUniform4fv(d.uLightPos, nl, glm::value_ptr(lp[0]));
    glUniform4fv(d.uLightDir, nl, glm::value_ptr(ld[0]));
    glUniform4fv(d.uLightColor, nl, glm::value_ptr(lc[0]));
    glUniform4fv(d.uLightParams, nl, glm::value_ptr(lprm[0]));
  }
  glUniform1i(d.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // Lets surfaces of equal depth pass, so a later batch can draw over an earlier one in the same
  // plane.
  glDepthFunc(GL_LEQUAL);

  // Every batch's instances in one upload; each draw points at its own run.
  auto& buf = d.instanceScratch;
  std::vector<std::size_t>& offsets = d.instanceOffsets;
  offsets.assign(pass.batches.size(), 0);
  std::size_t total = 0;
  // Running sum of instance counts: batches of 3, 0 and 5 instances start at 0, 3 and 3, with a
  // total of 8. Batches that are skipped later still take their room, which keeps the offsets
  // matching the copy below.
  for (std::size_t i = 0; i < pass.batches.size(); ++i) {
    offsets[i] = total;
    total += pass.batches[i].instances.size();
  }
  buf.resize(total * kInstanceFloats);
  float* out = buf.data();
  for (const DrawBatch& b : pass.batches)
    for (const DrawInstance& inst : b.instances) {
      // Sixteen matrix floats in column order, as the shader's mat4 constructor takes them, then
      // colour and uv rectangle.
      std::copy_n(glm::value_ptr(inst.model), 16, out);
      out[16] = inst.color.r;
      out[17] = inst.color.g;
      out[18] = inst.color.b;
      out[19] = inst.color.a;
      out[20] = inst.uvRect.x;
      out[21] = inst.uvRect.y;
      out[22] = inst.uvRect.z;
      out[23] = inst.uvRect.w;
      out += kInstanceFloats;
    }
  if (total > 0) {
    // The buffer keeps its name when its storage is replaced, so the vertex arrays that refer to
    // it remain valid.
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    Impl::Upload(GL_ARRAY_BUFFER, d.instanceCapacity, buf.data(),
                 static_cast<GLsizeiptr>(buf.size() * sizeof(float)));
  }

  for (const DrawBatch& b : pass.batches) {
    if (!b.mesh || !b.material || b.instances.empty()) continue;
    GpuMesh* gm = d.MeshFor(b.mesh);
    if (gm->indexCount == 0) continue;
    const Material& m = *b.material;
    const Shader& s = *m.shader();
    // The shader lights the side facing the camera by gl_FrontFacing, which
    // follows the front-face rule, so mirrored models cull and light right too.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    if (b.cull)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    // Blended batches test depth but do not write it, so one does not hide another drawn after it.
    // Alpha has its own factors and builds up coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    if (b.transparent || b.blobShadow) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    // Batches of the overlay queue draw over everything: marks that must
    // show through what stands in front of them.
    if (b.queue >= kOverlayQueue)
      glDisable(GL_DEPTH_TEST);
    else
      glEnable(GL_DEPTH_TEST);
    // Pulls the disc slightly towards the viewer in depth, so it does not flicker against the
    // ground it lies on.
    if (b.blobShadow) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1, -1);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Instances that carry their own colour draw it unmultiplied.
    const Color c = b.instanceColor ? Color::White() : m.GetColor(kColor);
    // A tint's alpha is its strength, so the default with alpha 0 leaves the colour unchanged. The
    // default apparition of 1 does the same.
    const Color tint = m.HasProperty(kTint) ? m.GetColor(kTint) : Color(1, 1, 1, 0);
    glUniform4f(d.uColor, c.r, c.g, c.b, c.a);
    glUniform4f(d.uTint, tint.r, tint.g, tint.b, tint.a);
    glUniform1f(d.uApparition, m.HasProperty(kApparition) ? m.GetFloat(kApparition) : 1.0f);
    glUniform1f(d.uLit, s.lit ? 1.0f : 0.0f);
    glUniform1f(d.uBlob, b.blobShadow ? 1.0f : 0.0f);
    glUniform4f(d.uMainTexST, 1, 1, 0, 0);
    // With neither texture set, the null pointer goes on to TextureFor and becomes white.
    const Texture2D* tex = b.texture ? b.texture : m.TextureAt(kMainTex);
    glBindTexture(GL_TEXTURE_2D, d.TextureFor(tex));

    glBindVertexArray(gm->vao);
    // The attribute pointers below record whichever buffer is bound at that moment, so this one
    // must be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    // The batch's index, from its address in the vector; it works because b is a reference and not
    // a copy.
    const std::size_t first = offsets[static_cast<std::size_t>(&b - pass.batches.data())];
    // ES 3.0 draws have no first-instance argument, so the pointers are moved instead. For a first
    // instance of 3 the run begins at byte 3 * 96 = 288, and its colour, attribute 4 of the six,
    // at 288 + 64 = 352.
    for (int k = 0; k < 6; ++k)
      glVertexAttribPointer(
          4 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
          reinterpret_cast<void*>(first * kInstanceStride + static_cast<std::size_t>(k) * 16));
    glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    (void)stats;
  }
  // Puts back the state that later drawing relies on. A depth mask left off would turn the depth
  // clear in ClearScreen into nothing, and a scissor left on would cut it.
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

// Turns the items into triangles, joins neighbours that share texture and clip into runs, uploads
// once and draws run by run. Items are not reordered, because later ones must cover earlier ones.
void GLRenderer::DrawItems(const std::vector<Draw2DItem>& items, int width, int height,
                           RenderStats& stats) {
  if (items.empty()) return;
  Impl& d = *impl_;
  glViewport(0, 0, width, height);
  // The list order decides what is on top, so depth plays no part.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(d.prog2d);
  glUniform2f(d.uScreen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(d.uTex2d, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(d.vao2d);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo2d);

  // All runs' vertices go up in one upload.
  std::vector<Run2D>& runs = d.runs2d;
  runs.clear();
  auto& v = d.verts2d;
  v.clear();
  std::size_t i = 0;
  while (i < items.size()) {
    const Draw2DItem& first = items[i];
    // The handle is asked before the texture is used, since the texture may have been destroyed
    // after the item was queued. Such a quad is drawn in its plain colour.
    const Texture2D* tex = (first.kind == Draw2DItem::Kind::Quad && first.texture &&
                            first.textureHandle && first.textureHandle->object)
                               ? first.texture
                               : nullptr;
    const std::size_t start = v.size();
    std::size_t j = i;
    for (; j < items.size(); ++j) {
      const Draw2DItem& it = items[j];
      const Texture2D* t = (it.kind == Draw2DItem::Kind::Quad && it.texture && it.textureHandle &&
                            it.textureHandle->object)
                               ? it.texture
                               : nullptr;
      // Lines and untextured quads both have a null texture and can share a run. A plain quad, a
      // line and a textured quad with equal clipping make two runs.
      if (t != tex || it.clipped != first.clipped || (it.clipped && !(it.clip == first.clip)))
        break;
      const Color c = it.color;
      auto push = [&](Vec2 p, Vec2 uv) { v.push_back({p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a}); };
      if (it.kind == Draw2DItem::Kind::Quad) {
        const Rect& r = it.rect;
        const Rect& uv = it.uv;
        // Two triangles that share the diagonal from the lower left to the upper right corner.
        push({r.x, r.y}, {uv.x, uv.y});
        push({r.xMax(), r.y}, {uv.xMax(), uv.y});
        push({r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()});
        push({r.x, r.y}, {uv.x, uv.y});
        push({r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()});
        push({r.x, r.yMax()}, {uv.x, uv.yMax()});
      } else {
        const Vec2 dir = it.b - it.a;
        const float len = glm::length(dir);
        // A line without length has no direction, and normalising it would divide by zero. It adds
        // no vertices but does not end the run.
        if (len <= 0) continue;
        // Half the thickness at right angles to the line, with one pixel as the least width. From
        // (0,0) to (10,0) at width 4, n is (0,2) and the quad spans y -2 to 2.
        const Vec2 n = Vec2(-dir.y, dir.x) / len * (std::max(it.width, 1.0f) * 0.5f);
        push(it.a - n, {0, 0});
        push(it.b - n, {1, 0});
        push(it.b + n, {1, 1});
        push(it.a - n, {0, 0});
        push(it.b + n, {1, 1});
        push(it.a + n, {0, 1});
      }
    }
    // A run made up of nothing but lines without length has no vertices and is left out.
    if (v.size() > start) runs.push_back({start, v.size() - start, tex, first.clipped, first.clip});
    i = j;
  }
  if (!v.empty())
    Impl::Upload(GL_ARRAY_BUFFER, d.capacity2d, v.data(),
                 static_cast<GLsizeiptr>(v.size() * sizeof(Vertex2D)));
  for (const Run2D& run : runs) {
    if (run.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(run.clip.x)),
                static_cast<GLint>(std::floor(run.clip.y)),
                static_cast<GLsizei>(std::ceil(run.clip.width)),
                static_cast<GLsizei>(std::ceil(run.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // May upload the texture first; this does not disturb the vertex array or the buffer bound
    // above.
    glBindTexture(GL_TEXTURE_2D, d.TextureFor(run.texture));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(run.count / 3);
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// Frees the GL copies of meshes, textures and targets whose source is gone. A source counts as
// gone when its handle has expired or the handle's object is null, so a handle still held
// elsewhere, as by a queued 2D item, does not delay the release.
void GLRenderer::Collect() {
  Impl& d = *impl_;
  for (auto it = d.meshes.begin(); it != d.meshes.end();) {
    if (it->second.handle.expired() || !it->second.handle.lock()->object) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase returns the next entry, so the loop moves on without touching the removed one.
      it = d.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = d.textures.begin(); it != d.textures.end();) {
    if (it->second.handle.expired() || !it->second.handle.lock()->object) {
      glDeleteTextures(1, &it->second.tex);
      it = d.textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = d.targets.begin(); it != d.targets.end();) {
    if (it->second.handle.expired() || !it->second.handle.lock()->object) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteRenderbuffers(1, &it->second.color);
      glDeleteRenderbuffers(1, &it->second.depth);
      it = d.targets.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Engine
