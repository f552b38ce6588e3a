#!/usr/bin/env python3
"""Writes the setup program's four language tables (resources/text/*.txt).

Each table is UTF-8 with a byte-order mark, one key=value line per entry, lines joined by
CR LF and no CR LF after the last line (the loader never stores the last line, which is why
it is the closing marker). Run it after changing a text; --check only compares.
"""
import pathlib
import sys

FORUM_URL = 'http://forum.norqworks.example/'  # the English help link: the support forum
HOME_URL = 'http://www.norqworks.example/'     # the other help links: the home page

START = 'languagestart=语言开始'
FINISH = 'languagefinish=语言结束'

# Every key in file order, with its text in each table; None: the key is not in that table.
#   key,
#    Chinese (1020), Portuguese (1021), Korean (1022), English (1024)
TEXTS = [
    ('yes',
     '是',
     'Sim',
     '네',
     'Yes'),
    ('no',
     '否',
     'Não',
     '아니요',
     'No'),
    ('cancel',
     '取消',
     'Cancelar',
     '취소',
     'Cancel'),
    ('retry',
     '重试',
     'Tentar novamente',
     '재시도',
     'Retry'),
    ('continue',
     '继续',
     'continuar',
     '계속하기',
     'Continue'),
    ('want_stop_install',
     '<p 5>您确实要退出此安装程序么？<n>此程序将不会被安装到您的电脑</p>',
     "<p 5>Tem certeza que deseja sair da instalação?<n>Este programa n'ao será instalado no seu computador.</p>",
     '<p 5>본 설치프로그램을 종료하시겠습니까?<n>본 프로그램은 귀하의 컴퓨터에 설치가 되지 않을것입니다.</p>',
     '<p 5>Do you want to exit install program?<n>The program will not be installed into your computer</p>'),
    ('please select a forlder',
     '请选择安装目录',
     'Por favor, selecione o diretório de instalação NORQWORKS',
     '설치 폴더를 선택해 주시기 바랍니다.',
     'Please select the install path'),
    ('quick_install',
     '快速安装',
     'Instalação Rápida',
     '빠른설치',
     'Quick install'),
    ('custom',
     '自定义安装',
     'Instalação Personalizada',
     '사용자정의 설치',
     'Custom install'),
    ('software_protocol',
     '我已经阅读并同意Norq软件的 <a><c #0000ee>最终用户协议</c></a>',
     'Eu li e concordo com <a><c #0000ee>o contrato de usuário</c></a> da Norq Software',
     '본인은 Norq Soft의 동의합니다. <a><c #0000ee>최종사용자약관에</c></a>',
     'I have read and agree to <a><c #0000ee>User License Agreement</c></a>'),
    ('installation_path',
     '选择安装位置',
     'Escolher local',
     '설치위치 선택',
     'Select install directory'),
    ('create_startmenu_forder',
     '创建“开始菜单”文件夹',
     'Criar pasta no "Menu Iniciar"',
     '"시작메뉴" 폴더 생성',
     'Creat "Start Menu" folder'),
    ('auto_run_when_pc_start',
     '开机自动启动',
     'Iniciar automaticamente',
     '컴퓨터 켜진 후 자동 실행',
     'Auto start with system'),
    ('create_desktop_link',
     '创建桌面图标',
     'Adicionar um atalho do Norq na área de trabalho',
     '바탕화면 아이콘 생성',
     'Creat a desktop icon'),
    ('last_step',
     '上一步',
     'Anterior',
     '뒤로',
     'Back'),
    ('install',
     '安装',
     'Instalação',
     '설치',
     'Install'),
    ('run_Norq',
     '启动软件',
     'Abrir software',
     '프로그램 실행',
     'Start NORQWORKS'),
    ('finish',
     '完成',
     'Concluído',
     '완성',
     'Finish'),
    ('broswer',
     '...',
     'Procurar...',
     '열람…',
     'Browse...'),
    ('software_have_installed',
     '软件已成功安装到当前电脑',
     'O Software foi instalado com sucesso neste computador',
     '소프트웨어가 본 컴퓨터에 성공적으로 설치되였습니다.',
     'The program has been succesfully installed into the computer'),
    ('you_can_also',
     '您还可以:',
     'Você ainda pode...',
     '귀하는 다음과 같이',
     'You also can:'),
    ('file_cannot_place',
     '文件无法安装到目录',
     'Os arquivos não podem ser instalados no diretório',
     '문서를 폴더에 설치를 할수 없습니다.',
     'The file cannot be installed to the directory.'),
    ('this_file_cannot_replace',
     '当前文件无法被替换',
     'O arquivo atual não pode ser substituído',
     '현재 문서는 바꿔쓰기를 할수 없습니다.',
     'The file cannot be replaced.'),
    ('please_close_software_or_process',
     '请关闭相关进程或软件后重试。',
     'Por favor, encerre processos ou software relacionado e tente novamente',
     '관련 프로세스를 종료 혹은 소프트웨어를 재 실행해주시기 바랍니다.',
     'Please close related processes or software and try again.'),
    ('illegal_path',
     '无法识别的路径',
     'Caminho não encontrado',
     '인식이 안되는 경로입니다.',
     'The path cannot be identified'),
    ('this_dirver_isnot_exist',
     '此盘符不存在',
     'Esta carta não existe',
     '해당 드라이브가 존재하지 않습니다.',
     'Disk does not exist'),
    ('folder_is_exist_rep',
     '安装路径已经存在，是否覆盖？',
     'Este arquivo já existe, deseja substitui-lo?',
     '설치경로가 이미 존재합니다. 덮어쓰기를 하시겠습니까?',
     'The installation path is already exist, do you want to overwrite it?'),
    ('check_install_environment',
     None,
     'Local de instalação está sendo localizado,<n>a instalação está prestes a começar',
     '설치환경을 점검 중입니다.',
     'Checking the installation environment'),
    ('you_can',
     '您可以',
     None,
     '귀하는',
     'You can...'),
    ('exit',
     '退出',
     None,
     '나가기',
     'Exit'),
    ('home_page_for_help',
     '到官方网站寻求帮助 <a><c #0000ee>' + HOME_URL + '</c></a>',
     None,
     '공식사이트를 통하여 도움을 받으실수 있습니다. <a><c #0000ee>' + HOME_URL + '</c></a>',
     'Looking for help on our official website<a><c #0000ee>' + FORUM_URL + '</c></a>'),
    ('face_book_for_help',
     '到 Face Book 官方主页反馈问题 <a><c #0000ee>FB\\Norqworks</c></a>',
     None,
     'Facebook 팬사이트에서 문제점을 제출할수 있습니다. <a><c #0000ee>FB\\Norqworks</c></a>',
     "Submite feedback to Facebook Fan's website<a><c #0000ee>FB\\Norqworks</c></a>"),
    ('install_faild',
     '程序安装失败，此程序将不会被安装到您的电脑。',
     None,
     '프로그램 설치에 실패하였습니다. 본 프로그램은 귀하의 컴퓨터에 설치가 되지 않을것입니다.',
     'The program will not be installed into your computer'),
]

# Resource id, file, column of TEXTS.
TABLES = [
    (1020, 'chinese.txt', 1),
    (1021, 'portuguese.txt', 2),
    (1022, 'korean.txt', 3),
    (1024, 'english.txt', 4),
]


def table_bytes(column):
    lines = [START]
    lines += [row[0] + '=' + row[column] for row in TEXTS if row[column] is not None]
    lines.append(FINISH)
    return b'\xef\xbb\xbf' + '\r\n'.join(lines).encode('utf-8')


def main():
    check = '--check' in sys.argv[1:]
    folder = pathlib.Path(__file__).resolve().parent.parent / 'resources' / 'text'
    folder.mkdir(parents=True, exist_ok=True)
    stale = []
    for resource, name, column in TABLES:
        path = folder / name
        wanted = table_bytes(column)
        if not check:
            path.write_bytes(wanted)
        if not path.exists() or path.read_bytes() != wanted:
            stale.append(name)
            continue
        count = wanted.count(b'\r\n') + 1
        print(f'{resource} {name}: {count} lines, {len(wanted)} bytes')
    if stale:
        sys.exit('language tables out of date: ' + ', '.join(stale))


if __name__ == '__main__':
    main()
